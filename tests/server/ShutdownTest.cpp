// SIGTERM while clients sign in, on a server with several network threads: the server exits
// cleanly (status 0; the ThreadSanitizer build also fails it on a race between the listener's
// close and its accepts) and soon, since no connection is left for its two-second grace to wait
// for. The bound on the exit is generous, far above a clean exit and below that grace.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNetworkThreads = 4;
// Enough clients that some are always between the steps of a sign-in when the signal comes.
constexpr int kClients = 64;
// Each round a new server on the same database, to give the timing of the stop a few chances.
constexpr int kRounds = 3;
constexpr std::chrono::milliseconds kChurnBeforeStop{500};
// A clean exit takes 0.03-0.1 s, 0.15-0.45 s under ThreadSanitizer; the grace is 2 s.
constexpr std::chrono::milliseconds kExitBound{1800};

class Shutdown : public ServerFixture {};

// Connect, handshake, sign in a new device, drop the connection; again, until told to stop or
// the server is gone. Nothing here fails the test: a stopping server refuses any step.
void churnSignIns(int port, const std::string& client, const std::atomic<bool>& stop, std::atomic<int>& signedIn) {
    for (int round = 0; !stop; ++round) {
        WsClient ws(port);
        if (!ws.connect()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const nlohmann::json handshake = ws.handshake(kTestApiKey, kTestApiSecret);
        if (!handshake.is_object() || !handshake.value("ok", false)) continue;
        const nlohmann::json answer = ws.request({{"@class", ".DeviceAuthenticationRequest"},
                                                  {"deviceId", "shutdown-" + client + "-" + std::to_string(round)},
                                                  {"deviceOS", "TEST"}},
                                                 5);
        if (answer.is_object() && answer.contains("userId")) ++signedIn;
    }
}

TEST_P(Shutdown, SigtermDuringSignInsExitsCleanlyAndQuickly) {
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ServerProcess& server = startServer({{"threads", kNetworkThreads}});
        std::atomic<bool> stop{false};
        std::atomic<int> signedIn{0};
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                churnSignIns(server.port(), std::to_string(round) + "-" + std::to_string(i), stop, signedIn);
            });
        std::this_thread::sleep_for(kChurnBeforeStop);

        const auto sent = Clock::now();
        const int status = server.stop();
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
        stop = true;
        for (std::thread& thread : clients) thread.join();

        EXPECT_GT(signedIn.load(), 0) << "the SIGTERM came before any sign-in";
        EXPECT_EQ(status, 0) << server.log();
        EXPECT_LT(took.count(), kExitBound.count())
            << "ms to exit: the server waited for connections it had not closed\n"
            << server.log();
    }
}

KELO_BOTH_BACKENDS(Shutdown);

}  // namespace
}  // namespace keloserver::testing
