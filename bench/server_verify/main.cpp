// What checking reported attempts costs, in two parts:
//
//  1. One core: honest attempts at a 30-move level, each decoded from its record's text and
//     replayed as the server's verifier does (server/scores/AttemptCheck.h). Prints verified
//     results per second and how many times faster than the attempt took to play.
//  2. The real server on loopback: the latency of other requests (player data and leaderboard
//     reads) from a few clients, alone, then while other clients post bare scores (the same
//     writes without a replay), then while they report attempts, each as fast as it is answered.
//     Prints p50/p99 of each and the verifications per second the server made.
//
// Bounded: --attempts attempts in part 1, --seconds for each phase of part 2; it stops by itself.
//   server_verify [--attempts N] [--seconds S] [--others K] [--reporters R]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include "BenchClient.h"
#include "server/launch/ServerLaunch.h"
#include "server/scores/AttemptCheck.h"
#include "support/HonestPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The same pair goes into the server's settings and into each client, so the handshake succeeds
// only while both sides read these constants.
constexpr const char* kApiKey = "BenchKey0001";
constexpr const char* kApiSecret = "BenchSecret000000000000000000001";

// Thirty moves and a mission no attempt completes: every attempt plays all of them.
json thirtyMoveLevel() {
    // Level 1 of map 5: runPhase repeats these ids in its leaderboard code and score frames, and
    // serverUnderVerification uploads the level under map 5, so they must change together.
    return {{"dynamicObjectList",
             {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "TOMATO"}, {"probability", 40}},
              {{"dynamicObjectType", "DEFAULT"}, {"objectName", "APPLE"}, {"probability", 30}},
              {{"dynamicObjectType", "DEFAULT"}, {"objectName", "CARROT"}, {"probability", 30}}}},
            {"gameType", "MOVE"},
            {"gameTypeCount", 30},
            {"levelId", 1},
            {"mapId", 5},
            {"missionList", {{{"missionCount", 999}, {"missionObject", "TOMATO"}, {"missionType", "COLLECT_OBJECT"}}}},
            {"starPointList", {100, 200, 300}},
            {"staticObjectList", json::array()},
            {"tag", "bench"}};
}

// One attempt ready to send: the record as text, the score its replay must reproduce, and the play
// time and input count that verifyOnOneCore averages.
struct Attempt {
    std::string text;
    int score = 0;
    double modelSeconds = 0;
    std::size_t inputs = 0;
};

std::vector<Attempt> honestAttempts(int count) {
    std::vector<Attempt> attempts;
    for (int i = 0; i < count; ++i) {
        // The second argument differs for each attempt and is the same in every run, so runs with
        // equal --attempts ask for the same list.
        const level::LevelSession session = keloserver::testing::playHonestly(thirtyMoveLevel(), 0x5eed0000u + i);
        const level::AttemptRecord record = session.record();
        attempts.push_back({record.toJson().dump(), session.score(), level::toSeconds(record.end), record.inputs.size()});
    }
    return attempts;
}

// Runs on the calling thread alone, so elapsed time is the cost on one core. Decoding the text is
// inside the clock; parsing the level is not, as one definition serves all the replays.
void verifyOnOneCore(const std::vector<Attempt>& attempts) {
    std::string fault;
    const level::Definition definition = *level::Definition::fromJson(thirtyMoveLevel(), fault);
    double modelSeconds = 0;
    std::size_t inputs = 0;
    int wrong = 0;
    const auto start = Clock::now();
    for (const Attempt& attempt : attempts) {
        const keloserver::scores::Decoded decoded = keloserver::scores::decodeAttempt(attempt.text);
        const keloserver::scores::Replayed replayed = keloserver::scores::replayAttempt(definition, *decoded.record);
        // A replay without an outcome counts as wrong just like a different score; the loop goes
        // on, and the total is printed after the figures.
        if (!replayed.outcome || replayed.outcome->score != attempt.score) ++wrong;
        modelSeconds += attempt.modelSeconds;
        inputs += attempt.inputs;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // 2000 attempts in 0.5 s give 4000 per second, or 250 microseconds each. If each took 60 s to
    // play, that is 120000 s of play in 0.5 s, 240000 times faster.
    const double perSecond = attempts.size() / seconds;
    std::printf("one core: %zu attempts of a 30-move level (%.1f inputs, %.1f s of play each)\n", attempts.size(),
                double(inputs) / attempts.size(), modelSeconds / attempts.size());
    std::printf("  verified per second per core   %10.0f   (goal: 2000)\n", perSecond);
    std::printf("  microseconds per result        %10.1f\n", 1e6 / perSecond);
    std::printf("  times faster than play          %10.0f   (goal: 100)\n", modelSeconds / seconds);
    if (wrong) std::printf("  WRONG: %d attempts did not replay to their score\n", wrong);
}

// Takes a copy because it sorts. The index is p times the size, rounded down: for five values, p =
// 0.5 gives 2.5, so index 2, the median. p = 1 would give 5, one past the end, hence the cap at
// the last index. No values give 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

// What one phase measured: the latencies of all readers together, the attempts the server answered
// as verified, and the time both were gathered in.
struct Phase {
    std::vector<double> latenciesMs;
    long verified = 0;
    double seconds = 0;
};

// What the reporters send: nothing, a bare score (a write of the player's progress, no replay),
// or the attempt (the same write after a replay).
enum class Reports { None, Bare, Verified };

// Other clients read in a closed loop; reporters report meanwhile.
Phase runPhase(int port, int others, int reporters, Reports reports, double seconds,
               const std::vector<Attempt>& attempts, std::int64_t version, int round) {
    if (reports == Reports::None) reporters = 0;
    Phase phase;
    std::atomic<bool> stop{false};
    std::atomic<long> verified{0};
    // One list per reader, all created before the threads start: each thread appends only to its
    // own, so no lock is needed, and they are merged after the joins.
    std::vector<std::vector<double>> latencies(others);
    std::vector<std::thread> threads;
    // The index is copied into each thread because the loop goes on changing it; the rest is
    // captured by reference, which holds because every thread is joined before this function
    // returns.
    for (int i = 0; i < others; ++i)
        threads.emplace_back([&, i] {
            // The round is part of the device name, so each phase signs in with devices the
            // earlier phases did not use. The connection is made before the first latency is
            // taken.
            serververify::BenchClient client(port, kApiKey, kApiSecret, "reader-" + std::to_string(round) + "-" + std::to_string(i));
            const json reads[] = {
                {{"@class", ".LogEventRequest"}, {"eventKey", "getPlayerAllData"}},
                {{"@class", ".LeaderboardDataRequest"}, {"entryCount", 20}, {"social", false},
                 {"leaderboardShortCode", "levelScoreLeaderboard.level.1.map.5"}}};
            // Even turns read the player data and odd turns the leaderboard, so the percentiles
            // cover a near-equal mix of both.
            for (int n = 0; !stop; ++n) {
                const auto sent = Clock::now();
                client.request(reads[n % 2]);
                latencies[i].push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        });
    for (int i = 0; i < reporters; ++i)
        threads.emplace_back([&, i] {
            serververify::BenchClient client(port, kApiKey, kApiSecret, "reporter-" + std::to_string(round) + "-" + std::to_string(i));
            // Reporters take interleaved attempts: with four, reporter 1 sends 1, 5, 9 and so on.
            // Two send the same one only after the numbers pass the end of the list and wrap
            // round.
            for (std::size_t n = i; !stop; n += reporters) {
                const Attempt& attempt = attempts[n % attempts.size()];
                json frame = {{"@class", ".LogEventRequest"}, {"eventKey", "postLevelScore"},
                              {"map", 5}, {"level", 1}, {"score", attempt.score}};
                // Only this phase adds the record and the version of the uploaded level it was
                // played on; the rest of the frame is the same as for a bare score.
                if (reports == Reports::Verified) frame.update({{"contentVersion", version}, {"attempt", attempt.text}});
                const json answer = client.request(frame);
                // Counts what the server says it verified, not what was sent; an answer without
                // the flag adds nothing.
                if (answer.contains("scriptData") && answer["scriptData"].value("verified", false)) ++verified;
            }
        });
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Each thread sees this only between requests, so the one in flight is still answered and
    // counted. The time is therefore taken after the joins, to cover those last answers too.
    stop = true;
    for (std::thread& thread : threads) thread.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    phase.verified = verified;
    for (const auto& own : latencies) phase.latenciesMs.insert(phase.latenciesMs.end(), own.begin(), own.end());
    return phase;
}

void serverUnderVerification(const std::vector<Attempt>& attempts, int others, int reporters, double seconds) {
    // The process id keeps the folders of runs going on at the same time apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("server-verify-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Port 0 lets the system pick a free port, which comes back as server.port. The author listed
    // is the device that uploads the map below, and the limits are set far up so that throttling
    // does not shape the latencies.
    const json settings = {{"api_key", kApiKey},
                           {"api_secret", kApiSecret},
                           {"listen", "127.0.0.1:0"},
                           {"database", "sqlite:" + (folder / "bench.db").string()},
                           {"data_dir", folder.string()},
                           {"authors", {"bench-author"}},
                           {"threads", 1},
                           {"scores", {{"verify_threads", 1}}},
                           {"limits", {{"requests_per_second", 1e6}, {"request_burst", 1e6}, {"new_players_per_hour", 1e9}}}};
    // The stream is a temporary, closed at the end of this statement, so the settings are on file
    // before the server starts.
    std::ofstream(folder / "settings.json") << settings.dump(2);
    const keloserver::launch::Launched server = keloserver::launch::startServer(
        KELO_SERVER_BINARY, (folder / "settings.json").string(), (folder / "server.log").string());

    serververify::BenchClient author(server.port, kApiKey, kApiSecret, "bench-author");
    const json map = {{"levelList", {thirtyMoveLevel()}}, {"mapId", 5}, {"mapName", "Bench"}, {"requiredStars", 0}};
    // The map travels as JSON text inside the frame, not as a nested object.
    const json uploaded = author.request({{"@class", ".LogEventRequest"}, {"eventKey", "updateGameMap"}, {"mapData", map.dump()}});
    const std::int64_t version = uploaded["scriptData"]["version"].get<std::int64_t>();

    // All three phases use the same server and database; the reads alone come first, before any
    // reporter has written.
    const Phase alone = runPhase(server.port, others, reporters, Reports::None, seconds, attempts, version, 0);
    const Phase bare = runPhase(server.port, others, reporters, Reports::Bare, seconds, attempts, version, 1);
    const Phase busy = runPhase(server.port, others, reporters, Reports::Verified, seconds, attempts, version, 2);
    kill(server.pid, SIGTERM);
    // Waits for the server to exit before the folder with its database and log is removed.
    waitpid(server.pid, nullptr, 0);
    std::filesystem::remove_all(folder);

    std::printf("the server (1 network thread, 1 verifier thread, SQLite): %d clients reading\n", others);
    std::printf("  %-40s %9s %9s %12s\n", "", "p50 ms", "p99 ms", "verified/s");
    const auto row = [](const std::string& name, const Phase& phase) {
        std::printf("  %-40s %9.2f %9.2f %12.0f\n", name.c_str(), percentile(phase.latenciesMs, 0.5),
                    percentile(phase.latenciesMs, 0.99), phase.verified / phase.seconds);
    };
    const std::string clients = std::to_string(reporters) + " clients ";
    row("reads alone", alone);
    row("reads, " + clients + "posting bare scores", bare);
    row("reads, " + clients + "reporting attempts", busy);
}

}  // namespace

int main(int argc, char** argv) {
    int attempts = 2000;
    double seconds = 5;
    int others = 4;
    int reporters = 4;
    // Flags are read in pairs: an unknown one is skipped with its value, and a last flag without a
    // value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // Text that is not a number reads as 0 and is raised to the lower bound. At least one
        // attempt must remain, since the averages divide by the count and reporters index modulo
        // it.
        if (flag == "--attempts") attempts = std::max(1, std::atoi(argv[i + 1]));
        else if (flag == "--seconds") seconds = std::clamp(std::atof(argv[i + 1]), 0.5, 120.0);
        else if (flag == "--others") others = std::clamp(std::atoi(argv[i + 1]), 1, 64);
        else if (flag == "--reporters") reporters = std::clamp(std::atoi(argv[i + 1]), 1, 64);
    }
    // Played once, outside any clock; both parts use the same attempts.
    const std::vector<Attempt> played = honestAttempts(attempts);
    verifyOnOneCore(played);
    try {
        serverUnderVerification(played, others, reporters, seconds);
    } catch (const std::exception& error) {
        // By now the one-core figures are already printed; a failure in the server part only adds
        // this message and the exit status 1.
        std::fprintf(stderr, "server_verify: %s\n", error.what());
        return 1;
    }
    return 0;
}
