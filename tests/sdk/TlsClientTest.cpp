// The desktop's network clients over TLS against the real server program with a certificate of a
// throw-away authority: the backend's WebSocket transport (wss://), the sign-in's HTTP exchange
// and the analytics post (https://). The server is taken only with a certificate that chains to
// a trusted authority, is valid now and names the host asked for; each other certificate ends
// the attempt with a message that says which check it failed, the way an unreachable server
// ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TransportEvents.h"
#include "sdk/desktop/analytics/HttpPost.h"
#include "sdk/desktop/backend/WebSocketTransport.h"
#include "sdk/desktop/net/HttpExchange.h"
#include "support/ServerProcess.h"
#include "support/TestCertificates.h"

namespace {
namespace fs = std::filesystem;
using keloserver::testing::CertificatePair;
using keloserver::testing::ServerProcess;
using keloserver::testing::TestCertificates;
using sdk::backend::WebSocketTransport;
using Kind = sdk::backend::Transport::Event::Kind;

// Starts real server processes, each with one certificate pair, and points the WebSocket
// transport, the HTTP exchange and the analytics post at them. Each test makes its own authority
// and certificates in a folder of its own, and clients trust that authority only through the CA
// file they are handed. A good certificate must let all three clients through. A refused one must
// give the same message from all three, as a lone CLOSED event or as a reply with status 0.
constexpr std::size_t kMaxFrameBytes = 1 << 20;
// Limits the HTTP exchange and the post. The WebSocket waits have their own limit in
// eventsUntil().
constexpr std::chrono::seconds kTimeout{5};

class TlsClientTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The servers go before the folder, because their databases and working directories lie in
        // it.
        servers_.clear();
        fs::remove_all(folder_);
    }

    // A server with the pair; its port.
    int serve(const CertificatePair& pair) {
        // Numbered by the servers already started (server-0, server-1 and so on), so several
        // servers in one test share neither directory nor database.
        const std::string dir = folder_ + "/server-" + std::to_string(servers_.size());
        fs::create_directories(dir);
        nlohmann::json settings = keloserver::testing::baseSettings("sqlite:" + dir + "/server.db", dir);
        settings["tls"] = {{"certificate_file", pair.certificate}, {"key_file", pair.key}};
        servers_.push_back(std::make_unique<ServerProcess>(settings, dir));
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns one. The same holds in parsed().
        EXPECT_TRUE(servers_.back()->start());
        return servers_.back()->port();
    }
    static std::string url(const char* scheme, const std::string& host, int port, const char* path) {
        return std::string(scheme) + "://" + host + ":" + std::to_string(port) + path;
    }
    static sdk::net::ServiceUrl parsed(const std::string& text) {
        std::string whyNot;
        const auto url = sdk::net::parseServiceUrl(text, "http", whyNot);
        EXPECT_TRUE(url) << whyNot;
        // After a failed parse the test is already marked failed, and an empty URL lets the helper
        // return instead of reading an absent value.
        return url.value_or(sdk::net::ServiceUrl{});
    }
    // The backend transport's events for wss://host:port/ws, until the server's first frame or
    // the close.
    static std::vector<sdk::backend::Transport::Event> openWebSocket(const std::string& host, int port,
                                                                     const std::string& caFile) {
        // The transport lives only as long as this call, so the connection does not outlast the
        // returned events. A test that goes on talking to the server makes its own transport.
        WebSocketTransport transport(kMaxFrameBytes, caFile);
        transport.open(url("wss", host, port, "/ws"));
        return sdktest::eventsUntil(transport, Kind::TEXT);
    }

    // The process id and the test's name keep runs side by side out of each other's folders. It
    // must stay declared above certificates_: members are initialised in order of declaration, and
    // that one is built from this path.
    const std::string folder_ = (fs::temp_directory_path() /
                                 ("kelo-tls-client-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                                    .string();
    const TestCertificates certificates_{folder_ + "/ca"};
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

TEST_F(TlsClientTest, AServerWithAGoodCertificateCarriesTheWebSocketAndTheHttpClients) {
    const int port = serve(certificates_.good);
    // The one certificate has to be good for a host name and for an IP address, which are matched
    // separately.
    for (const char* host : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(host);
        const auto events = openWebSocket(host, port, certificates_.caFile);
        // OPENED and the first text frame. The assertion guards the indexing below, and its
        // message checks for an empty list before it takes the last event.
        ASSERT_EQ(events.size(), 2u) << (events.empty() ? "" : events.back().text);
        EXPECT_EQ(events[0].kind, Kind::OPENED);
        // The client has sent nothing yet: the server speaks first, with its challenge.
        EXPECT_NE(events[1].text.find(".HandshakeChallenge"), std::string::npos) << events[1].text;

        const sdk::net::HttpReply page =
            sdk::net::httpExchange(parsed(url("https", host, port, "/identity/me")), sdk::net::HttpMethod::Get, {}, "",
                                   kTimeout, certificates_.caFile);
        // An empty error with status 404 means that the exchange itself worked: an HTTP error
        // status is an answer, not a failed connection.
        EXPECT_EQ(page.error, "");
        EXPECT_EQ(page.status, 404) << "the provider is off on this server: " << page.body;

        const sdk::analytics::HttpResult posted =
            sdk::analytics::httpPost(parsed(url("https", host, port, "/batch")), "text/plain",
                                     "v=1&tid=UA-1-1&cid=c1&t=screenview&cd=HOME\n", kTimeout, certificates_.caFile);
        EXPECT_EQ(posted.error, "");
        EXPECT_EQ(posted.status, 200);
    }
}

TEST_F(TlsClientTest, TheServersCloseAndTheClientsReachTheOtherSideOverTls) {
    const int port = serve(certificates_.good);
    {
        WebSocketTransport transport(kMaxFrameBytes, certificates_.caFile);
        transport.open(url("wss", "localhost", port, "/ws"));
        ASSERT_EQ(sdktest::eventsUntil(transport, Kind::TEXT).size(), 2u);
        // The server's challenge is still unanswered, so it takes this request as a breach and
        // closes with 1008, WebSocket's code for a policy violation.
        transport.send(R"({"@class":".LogEventRequest","requestId":"a-1"})");  // before the handshake
        const auto events = sdktest::eventsUntil(transport, Kind::CLOSED);
        ASSERT_FALSE(events.empty());
        // eventsUntil() also returns when its ten seconds run out, so the last event's kind has to
        // be checked.
        EXPECT_EQ(events.back().kind, Kind::CLOSED);
        // rfind() with position 0 can match only at the start, so this tests the prefix and leaves
        // the rest of the reason open.
        EXPECT_EQ(events.back().text.rfind("closed by the server (1008", 0), 0u) << events.back().text;
    }
    WebSocketTransport transport(kMaxFrameBytes, certificates_.caFile);
    transport.open(url("wss", "localhost", port, "/ws"));
    ASSERT_EQ(sdktest::eventsUntil(transport, Kind::TEXT).size(), 2u);
    // Here the client ends the connection, and its own close is reported as a CLOSED event too,
    // with a text that tells it from the server's.
    transport.close();
    const auto events = sdktest::eventsUntil(transport, Kind::CLOSED);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().text, "closed by the client");
}

TEST_F(TlsClientTest, EachCertificateThatMustNotBeTrustedIsRefusedSayingWhichCheckFailed) {
    // One server for each certificate. The good one serves the cases where the client's CA file
    // makes the difference and not the certificate.
    const int good = serve(certificates_.good);
    const int wrongHost = serve(certificates_.wrongHost);
    const int expired = serve(certificates_.expired);
    const int selfSigned = serve(certificates_.selfSigned);
    // Shared by the cases in which a certificate was judged. The unreadable CA file has a message
    // of its own, without this opening.
    const std::string refused = "the server's certificate was refused: ";
    const struct {
        const char* what;
        int port;
        std::string host;
        std::string caFile;
        // The whole expected text, compared for equality with what each of the three clients
        // reports.
        std::string says;
    } cases[] = {
        {"another host's", wrongHost, "localhost", certificates_.caFile, refused + "it is not for the host name localhost"},
        {"another address's", wrongHost, "127.0.0.1", certificates_.caFile,
         refused + "it is not for the address 127.0.0.1"},
        {"an expired one", expired, "localhost", certificates_.caFile, refused + "it has expired"},
        {"a self-signed one", selfSigned, "localhost", certificates_.caFile, refused + "it is self-signed and not trusted"},
        {"an authority only the CA file knows, without it", good, "localhost", "",
         refused + "no trusted authority signed it"},
        {"a CA file that is not there", good, "localhost", folder_ + "/missing.pem", "the CA file " + folder_ +
                                                                                         "/missing.pem cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait ends at CLOSED as well as at TEXT, so a refusal returns at once and does not
        // use up the ten seconds.
        const auto events = openWebSocket(c.host, c.port, c.caFile);
        ASSERT_EQ(events.size(), 1u) << "no OPENED, one CLOSED";
        EXPECT_EQ(events[0].kind, Kind::CLOSED);
        EXPECT_EQ(events[0].text, c.says);

        const sdk::net::HttpReply reply =
            sdk::net::httpExchange(parsed(url("https", c.host, c.port, "/identity/token")), sdk::net::HttpMethod::Post,
                                   {}, "code=secret", kTimeout, c.caFile);
        // Status 0 stands for no HTTP answer at all, and the reason is in the error text.
        EXPECT_EQ(reply.status, 0);
        EXPECT_EQ(reply.error, c.says);
        const sdk::analytics::HttpResult posted = sdk::analytics::httpPost(
            parsed(url("https", c.host, c.port, "/batch")), "text/plain", "v=1", kTimeout, c.caFile);
        EXPECT_EQ(posted.status, 0);
        EXPECT_EQ(posted.error, c.says);
    }
}

}  // namespace
