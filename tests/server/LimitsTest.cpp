// The limits of a connection: frame sizes, request rate, idle time and the number of
// connections, each with its error or close code, and nothing changed.
#include <chrono>
#include <thread>

#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

class Limits : public ServerFixture {};

TEST_P(Limits, FramesOverTheMessageSizeAreRefusedUploadsMayBeLarger) {
    startServer({{"limits", {{"message_bytes", 16384}, {"upload_bytes", 65536}}}, {"authors", {"author"}}});
    auto client = openClient();
    const std::string player = client->signIn("author");

    json large = logEvent("updatePlayerGem", {{"amount", 5}, {"padding", std::string(20000, 'x')}});
    EXPECT_EQ(errorOf(client->request(large)), json({{"message", "TOO_LARGE"}}));
    EXPECT_EQ(store().gems(player), std::nullopt);

    // An upload of that size is read and judged.
    json upload = logEvent("updateGameLevel", {{"levelData", "{\"tag\": \"" + std::string(30000, 't') + "\"}"}});
    EXPECT_EQ(errorOf(client->request(upload))["levelData"], "INVALID");

    // Beyond the upload size the frame is read through, not kept, and answered; the connection
    // goes on.
    upload["levelData"] = std::string(70000, 'x');
    EXPECT_EQ(errorOf(client->request(upload)), json({{"message", "TOO_LARGE"}}));
    EXPECT_EQ(errorOf(client->request(logEvent("updatePlayerGem", {{"amount", 5}}))), nullptr);

    // Beyond 16 upload sizes it is no request: the connection ends.
    upload["levelData"] = std::string(16 * 65536, 'x');
    client->send(upload);
    EXPECT_EQ(client->waitForClose(), 1009);
    EXPECT_EQ(store().contentVersion(), 0);
}

// A result whose attempt is far over every frame limit (a log of 10 MB): refused as an attempt
// too long, with its request's id, so the game gives it up; nothing stored, the connection kept.
TEST_P(Limits, AResultOfTenMegabytesIsAnsweredAndTheConnectionKept) {
    startServer();
    auto client = openClient();
    const std::string player = client->signIn("d-long-log");
    const json report = logEvent("postLevelScore", {{"map", 1},
                                                    {"level", 1},
                                                    {"score", 1200},
                                                    {"contentVersion", 0},
                                                    {"attempt", std::string(10 * 1000 * 1000, 'a')},
                                                    {"requestId", "r-long"}});
    const json answer = client->request(report, 30);
    EXPECT_EQ(answer.value("@class", ""), ".LogEventResponse");
    EXPECT_EQ(answer.value("requestId", ""), "r-long");
    EXPECT_EQ(errorOf(answer), json({{"attempt", "TOO_LONG"}}));

    EXPECT_EQ(errorOf(client->request(logEvent("updatePlayerGem", {{"amount", 3}}))), nullptr);
    EXPECT_EQ(store().gems(player), 3);
    EXPECT_FALSE(store().levelEntry(player, 1, 1).has_value());
}

TEST_P(Limits, AFloodIsAnsweredOverTheRateAndTheConnectionRecovers) {
    startServer({{"limits", {{"requests_per_second", 20}, {"request_burst", 10}}}});
    auto client = openClient();
    const std::string player = client->signIn("d-1");
    constexpr int kFlood = 200;
    for (int i = 0; i < kFlood; ++i)
        client->send(logEvent("updatePlayerGem", {{"amount", i}, {"requestId", "f-" + std::to_string(i)}}));
    int refused = 0, applied = 0, last = -1;
    for (int i = 0; i < kFlood; ++i) {
        const json answer = client->receive();
        ASSERT_TRUE(answer.is_object()) << "answer " << i << " missing";
        const int id = std::stoi(answer["requestId"].get<std::string>().substr(2));
        if (errorOf(answer) == json({{"rate", "TOO_MANY_REQUESTS"}})) {
            ++refused;
            continue;
        }
        ASSERT_TRUE(errorOf(answer).is_null()) << answer.dump();
        ++applied;
        last = std::max(last, id);
    }
    EXPECT_GE(refused, kFlood / 2);
    EXPECT_GE(applied, 5);
    // Only what was answered as applied was applied.
    EXPECT_EQ(store().gems(player), last);

    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_TRUE(errorOf(client->request(logEvent("getPlayerAllData"))).is_null());
}

TEST_P(Limits, AClientThatHearsNothingAndAnswersNoPingIsClosedAsIdle) {
    startServer({{"limits", {{"idle_seconds", 0.4}}}});
    auto client = openClient();
    // Not reading: the client's pongs never go out.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    EXPECT_EQ(client->waitForClose(), 1000);
}

TEST_P(Limits, AClientThatAnswersPingsStaysOpen) {
    startServer({{"limits", {{"idle_seconds", 0.4}}}});
    auto client = openClient();
    // Reading for longer than the idle time: the pings are answered.
    EXPECT_FALSE(client->receiveText(1.2).has_value());
    EXPECT_FALSE(client->closed());
    EXPECT_FALSE(client->signIn("d-1").empty());
}

TEST_P(Limits, ConnectionsOverTheMostAreClosedAsTryAgainLater) {
    startServer({{"limits", {{"max_connections", 2}}}});
    auto first = openClient();
    auto second = openClient();
    WsClient third(servers_[0]->port());
    ASSERT_TRUE(third.connect());
    EXPECT_EQ(third.waitForClose(), 1013);
    // The ones inside are served as before, and a place that frees up is taken again.
    EXPECT_FALSE(first->signIn("d-1").empty());
    second.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto fourth = openClient();
    EXPECT_FALSE(fourth->signIn("d-2").empty());
}

KELO_BOTH_BACKENDS(Limits);

}  // namespace
}  // namespace keloserver::testing
