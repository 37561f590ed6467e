// The desktop host's notifications file and connectivity answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "engine/headless/Runtime.h"
#include "sdk/desktop/host/DesktopHostBridge.h"

namespace {

using sdk::DesktopHostBridge;

class DesktopBridge : public ::testing::Test {
protected:
    void SetUp() override {
        // This must be the path the bridge works out for itself, or the tests would clean and read
        // a file it never uses.
        path_ = engine::FileUtils::getInstance().getWritablePath() + DesktopHostBridge::kFileName;
        std::remove(path_.c_str());
        std::remove((path_ + ".bad").c_str());
    }
    void TearDown() override {
        engine::Settings::getInstance().load();  // forgets the values the test set
        std::remove(path_.c_str());
        std::remove((path_ + ".bad").c_str());
    }
    // The lambdas capture the fixture, so the bridges of one test share one clock and one probe
    // record, and none may outlive the test. reachable is copied in, so each bridge keeps its own
    // fixed probe answer.
    DesktopHostBridge bridge(bool reachable = false) {
        return DesktopHostBridge([this] { return now_; },
                                 [this, reachable](const sdk::Endpoint& endpoint) {
                                     probed_.push_back(endpoint.host + ":" + std::to_string(endpoint.port));
                                     return reachable;
                                 });
    }

    std::string path_;
    // A fixed start makes due times exact: 604800 seconds later is 1700604800, the number looked
    // for in the file below.
    std::int64_t now_ = 1'700'000'000;
    std::vector<std::string> probed_;
};

TEST_F(DesktopBridge, KeepsPendingNotificationsInTheFileAcrossInstances) {
    auto first = bridge();
    first.showLocalNotification("come back", 86400, 1);
    first.showLocalNotification("lives full", 600, 3);
    first.showLocalNotification("come back soon", 604800, 1);  // replaces id 1
    first.cancelLocalNotification(3);
    first.cancelLocalNotification(9);  // not pending: harmless

    // This second bridge shares nothing with first but the file, so what it reports must have been
    // written there.
    const auto pending = bridge().pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.at(1).text, "come back soon");
    EXPECT_EQ(pending.at(1).due, now_ + 604800);
    const auto text = engine::FileUtils::readFile(path_);
    ASSERT_TRUE(text);
    // The search covers the spacing too, so a change of JSON formatting fails here even when the
    // value is right.
    EXPECT_NE(text->find("\"due\": 1700604800"), std::string::npos) << *text;
}

TEST_F(DesktopBridge, DropsNotificationsWhoseTimeHasCome) {
    auto b = bridge();
    b.showLocalNotification("soon", 10, 1);
    b.showLocalNotification("later", 100, 2);
    // The clock now stands 50 seconds on: "soon" was due at 10 and has passed, "later" is due at
    // 100 and stays.
    now_ += 50;
    const auto pending = b.pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.count(2), 1u);
}

TEST_F(DesktopBridge, MovesAnUnreadableFileAsideAndStartsAfresh) {
    // Each content fails at a different depth: no JSON at all, JSON that is not an object, an
    // entry whose text is a number, and a key that is no numeric id.
    for (const char* content :
         {"not json", "[1,2]", "{\"1\": {\"text\": 5, \"due\": 1}}", "{\"x\": {\"text\": \"a\", \"due\": 1}}"}) {
        SCOPED_TRACE(content);
        ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path_, content));
        // The recorder starts before the bridge exists, so the message is caught whether the file
        // is read on construction or on first use.
        engine::headless::LogRecorder log;
        auto b = bridge();
        b.showLocalNotification("fresh", 60, 2);
        EXPECT_TRUE(log.contains("unreadable"));
        // The moved file must hold this round's content byte for byte, so it also has to replace
        // the copy left by the round before.
        EXPECT_EQ(engine::FileUtils::readFile(path_ + ".bad"), std::string(content));
        ASSERT_EQ(b.pending().size(), 1u);
    }
}

TEST_F(DesktopBridge, ConnectivityFollowsTheSettingOrProbesTheBackendOnceInAWhile) {
    auto& settings = engine::Settings::getInstance();
    settings.set("backend_url", "ws://127.0.0.1:8787/ws");
    // Made before "internet" is set, so the answers below show that the setting is read at the
    // time of the question.
    auto reachable = bridge(true);
    settings.set("internet", "off");
    EXPECT_FALSE(reachable.isConnectedToInternet());
    settings.set("internet", "on");
    // The probe of this bridge would say no, so a yes can come only from the setting.
    EXPECT_TRUE(bridge(false).isConnectedToInternet());
    EXPECT_TRUE(probed_.empty());

    settings.set("internet", "");
    EXPECT_TRUE(reachable.isConnectedToInternet());
    EXPECT_TRUE(reachable.isConnectedToInternet());
    // Two questions led to one probe: the clock has not moved between them, so the second gets the
    // kept answer.
    EXPECT_EQ(probed_, std::vector<std::string>{"127.0.0.1:8787"}) << "the answer is kept for a while";
    // A new bridge probes for itself. Were the kept answer shared between instances, this would
    // still be true.
    EXPECT_FALSE(bridge(false).isConnectedToInternet());

    engine::headless::LogRecorder log;
    settings.set("internet", "maybe");
    EXPECT_FALSE(bridge(false).isConnectedToInternet());
    EXPECT_TRUE(log.contains("neither on nor off"));
}

TEST_F(DesktopBridge, LogsMessageBoxesAndShowsThemWhereAWindowCan) {
    auto b = bridge();
    engine::headless::LogRecorder log;
    // With no message box set, the log line is the only trace of the message, and the call must
    // still work.
    b.showMessageBox("Login failed", "try again");
    EXPECT_TRUE(log.contains("[Login failed] try again"));
    std::vector<std::string> shown;
    b.setMessageBox(
        [&shown](const std::string& title, const std::string& text) { shown.push_back(title + "|" + text); });
    b.showMessageBox("Title", "text");
    EXPECT_EQ(shown, std::vector<std::string>{"Title|text"});
}

// Without a port in the URL the scheme decides: 443 for wss, 80 for http. IPv6 brackets are taken
// off the host, and a bare host:port is accepted without a scheme.
TEST(Endpoint, ReadsHostAndPortOfTheBackendUrl) {
    const struct {
        const char* url;
        const char* host;
        int port;
    } cases[] = {
        {"ws://127.0.0.1:8787/ws", "127.0.0.1", 8787}, {"wss://live.example.com/socket", "live.example.com", 443},
        {"http://localhost", "localhost", 80},         {"ws://[::1]:9000/ws", "::1", 9000},
        {"example.org:1234", "example.org", 1234},
    };
    for (const auto& c : cases) {
        const auto endpoint = sdk::endpointOf(c.url);
        ASSERT_TRUE(endpoint) << c.url;
        EXPECT_EQ(endpoint->host, c.host) << c.url;
        EXPECT_EQ(endpoint->port, c.port) << c.url;
    }
    // In order: nothing at all, no host, a port that is not a number, a port above 65535, a scheme
    // of another kind, and a bracket that is never closed.
    for (const char* bad : {"", "ws://", "ws://host:notaport/", "ws://host:99999", "ftp://host/", "ws://[::1/x"}) {
        EXPECT_FALSE(sdk::endpointOf(bad)) << bad;
    }
}

TEST(CanConnect, TellsAListeningPortFromAClosedOne) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    // Zeroed, so the port is 0 and bind lets the system pick a free one; a fixed number could
    // clash with another process.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    // getsockname reads length as the room available and fills in the port that was picked, which
    // is in network order until ntohs turns it round.
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const sdk::Endpoint endpoint{"127.0.0.1", ntohs(address.sin_port)};
    // Nobody calls accept: the system completes the connection from the listen queue, and that is
    // enough for canConnect.
    EXPECT_TRUE(sdk::canConnect(endpoint, std::chrono::milliseconds(500)));
    close(listener);
    EXPECT_FALSE(sdk::canConnect(endpoint, std::chrono::milliseconds(500)));
}

}  // namespace
