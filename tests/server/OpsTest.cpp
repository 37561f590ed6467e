// What an operator and a load balancer see of a running server: liveness, readiness, metrics,
// the drain on SIGTERM, and a log that stays one line per event.
#include <future>
#include <regex>
#include <sstream>

#include "support/HttpClient.h"
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Runs a real server process and looks at it from outside, over plain HTTP and through a WebSocket
// client, once per database backend. Each test starts its server first and then opens a client
// against it, because the metrics, the close code and the log lines it checks come from that
// client's traffic. The log is read through the same process handle and printed when a check on it
// fails.
class Ops : public ServerFixture {};

TEST_P(Ops, HealthReadinessAndMetricsAreServed) {
    ServerProcess& server = startServer();
    EXPECT_EQ(httpGet(server.port(), "/healthz").status, 200);
    const HttpAnswer ready = httpGet(server.port(), "/readyz");
    EXPECT_EQ(ready.status, 200);
    EXPECT_EQ(ready.body, "ready\n");
    EXPECT_EQ(httpRequest(server.port(), "POST", "/metrics").status, 405);

    std::unique_ptr<WsClient> client = openClient();
    ASSERT_FALSE(client->signIn("ops-device").empty());
    // The amount is a string where a number is needed, so the event is refused. This request and
    // the single sign-in produce the two counters of exactly 1 expected below, so another such
    // request before the scrape would break them.
    EXPECT_TRUE(errorOf(client->request(logEvent("updatePlayerGem", {{"amount", "many"}}))).is_object());
    const HttpAnswer metrics = httpGet(server.port(), "/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.header("content-type"), "text/plain; version=0.0.4");
    // The newline added to each expected line pins the whole value: without it, "kelo_connections
    // 1" would also match a count of 10.
    for (const char* line : {"kelo_requests_total{kind=\"DeviceAuthenticationRequest\",outcome=\"ok\"} 1",
                             "kelo_requests_total{kind=\"updatePlayerGem\",outcome=\"refused\"} 1",
                             "kelo_connections 1", "kelo_database_up 1", "kelo_draining 0"})
        EXPECT_NE(metrics.body.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << metrics.body;
    // Every sample line is NAME{LABELS} VALUE, and every name was declared with its type.
    const std::regex sample(R"(^([a-z_0-9]+)(\{[a-z_]+="[A-Za-z_]+"(,[a-z_]+="[A-Za-z_]+")*\})? [-+0-9.e]+$)");
    std::istringstream lines(metrics.body);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("# ", 0) == 0) continue;
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, sample)) << line;
        const std::string name = match[1];
        // A summary's own samples carry a suffix its declaration lacks. For a name such as
        // x_seconds_count, the text from the last underscore is cut and "# TYPE x_seconds summary"
        // is looked for.
        const bool declared = metrics.body.find("# TYPE " + name + " ") != std::string::npos ||
                              metrics.body.find("# TYPE " + name.substr(0, name.rfind('_')) + " summary") !=
                                  std::string::npos;
        EXPECT_TRUE(declared) << name;
    }
    // A balancer's checks every half second are not the log's business.
    EXPECT_EQ(server.log().find("/readyz"), std::string::npos) << server.log();
}

TEST_P(Ops, SigtermDrainsEveryConnectionWithTheCodeClientsReconnectOn) {
    ServerProcess& server = startServer();
    std::unique_ptr<WsClient> client = openClient();
    ASSERT_FALSE(client->signIn("drained-device").empty());
    // Stopping yields the exit status, so it runs on another thread while this one waits for the
    // close frame that the drain sends.
    std::future<int> exited = std::async(std::launch::async, [&] { return server.stop(); });
    EXPECT_EQ(client->waitForClose(10), 1012);
    EXPECT_EQ(exited.get(), 0) << server.log();
    EXPECT_NE(server.log().find("draining"), std::string::npos) << server.log();
}

TEST_P(Ops, ARequestIdCannotWriteALineOfItsOwnIntoTheLog) {
    ServerProcess& server = startServer();
    std::unique_ptr<WsClient> client = openClient();
    const json answer = client->request({{"@class", ".DeviceAuthenticationRequest"},
                                         {"deviceId", "log-device"},
                                         {"deviceOS", "LINUX"},
                                         {"requestId", "a\nFORGED LINE\rb"}});
    // The client gets its id back unchanged, control characters included; only the log's copy is
    // altered.
    ASSERT_EQ(answer.value("requestId", ""), "a\nFORGED LINE\rb");
    const std::string log = server.log();
    // The newline and the carriage return each become one space, which keeps the whole id on the
    // line of its own event.
    EXPECT_NE(log.find("request a FORGED LINE b: signed in"), std::string::npos) << log;
    EXPECT_EQ(log.find("\nFORGED"), std::string::npos) << log;
}

KELO_BOTH_BACKENDS(Ops);

}  // namespace
}  // namespace keloserver::testing
