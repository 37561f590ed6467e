// Acknowledged means durable: the server is killed (SIGKILL) in the middle of a stream of level
// reports; after a restart every report it had answered is there, and re-sending one of them is
// answered again without applying it twice.
#include <map>

#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

class Crash : public ServerFixture {};

json report(int level, int score, const std::string& requestId) {
    const json entry = {{"earnedGems", 1}, {"isSynced", false}, {"levelId", level},
                        {"mapId", 1},      {"score", score},    {"stars", 1}};
    return logEvent("updatePlayerLevelData", {{"levelDataList", {entry.dump()}}, {"requestId", requestId}});
}

TEST_P(Crash, EveryAcknowledgedWriteSurvivesAKill) {
    ServerProcess& server = startServer({{"limits", {{"requests_per_second", 100000}, {"request_burst", 100000}}}});
    auto client = openClient();
    const std::string player = client->signIn("phone");

    constexpr int kReports = 2000;
    constexpr int kWindow = 32;
    constexpr int kKillAfter = 300;
    std::map<int, json> acknowledged;  // level -> answer
    int sent = 0;
    bool killed = false;
    const auto sendNext = [&] {
        ++sent;
        client->send(report(sent, sent * 10, "crash-" + std::to_string(sent)));
    };
    while (sent < kWindow) sendNext();
    while (!client->closed()) {
        const json answer = client->receive(10);
        if (!answer.is_object()) break;
        ASSERT_TRUE(errorOf(answer).is_null()) << answer.dump();
        acknowledged[answer["scriptData"]["levelId"].get<int>()] = answer;
        if (!killed && acknowledged.size() >= kKillAfter) {
            // In flight right now: up to a window of reports, some of them mid-commit.
            server.kill();
            killed = true;
        }
        if (!killed && sent < kReports) sendNext();
    }
    ASSERT_TRUE(killed);
    ASSERT_GE(acknowledged.size(), static_cast<std::size_t>(kKillAfter));

    ASSERT_TRUE(server.start());
    for (const auto& [level, answer] : acknowledged) {
        const auto entry = store().levelEntry(player, 1, level);
        ASSERT_TRUE(entry.has_value()) << "acknowledged level " << level << " is lost";
        EXPECT_EQ(entry->score, level * 10);
    }

    // The client re-sends the last one it saw answered, as after a reconnect.
    const int last = acknowledged.rbegin()->first;
    auto again = openClient(server.port());
    again->signIn("phone");
    EXPECT_EQ(again->request(report(last, last * 10, "crash-" + std::to_string(last))), acknowledged.rbegin()->second);
}

KELO_BOTH_BACKENDS(Crash);

}  // namespace
}  // namespace keloserver::testing
