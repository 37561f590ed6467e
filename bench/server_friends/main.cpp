// A friends list of thousands on the real server. The database is filled first (players, their
// social accounts with the identity provider's friendships and tokens, verified scores and opened
// levels), then the server starts on it and one client asks, --rounds times each:
//   - the social sign-in that learns the friends list and links every friend (first time: all
//     new links; after: nothing changes),
//   - the friends list (each friend's name and highest level), the friends' leaderboard,
//   - against, in the same run: the global leaderboard and the player's copy,
// and once the ask to all friends (a write per friend). Prints p50/p99 in ms, the ratio to the
// global leaderboard's p50, and the largest answer against the server's answer_bytes limit.
//
// Bounded by --friends (at most 20000) and --rounds (at most 200); it stops by itself.
//   server_friends [--friends N] [--rounds R] [--database postgresql://...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BenchClient.h"
#include "server/identity/IdentityStore.h"
#include "server/launch/ServerLaunch.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/storage/StorageWorker.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
using keloserver::SqlValue;

constexpr const char* kApiKey = "BenchKey0001";
constexpr const char* kApiSecret = "BenchSecret000000000000000000001";
constexpr const char* kAppId = "bench-app";
constexpr const char* kAppSecret = "bench-app-secret-000000000000001";
constexpr std::size_t kAnswerBytes = 1048576;  // the server's default limits.answer_bytes

// Sorts its own copy and takes the value at index p times the count, rounded down, without
// interpolation. With 30 values p50 is index 15 and p99 is index 29, the largest; with one value
// both are that value. The cap on the index keeps p = 1 inside the vector, and no values at all
// give 0.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(p * values.size()))];
}

std::string playerOf(int i) { return "bench-player-" + std::to_string(i); }
// Sixteen-digit ids, so friend 7 is 1000000000000007. The LL literal makes the sum 64-bit before
// it becomes text.
std::string accountOf(int i) { return std::to_string(1000000000000000LL + i); }

// Player 0 and its friends 1..friends, every one of them playing; returns player 0's token.
std::string fill(keloserver::Database& db, int friends) {
    // The tables must exist before the first insert. All rows then go in one transaction, which
    // spares a commit for each of the several inserts a player takes.
    keloserver::upgradeSchema(db);
    db.begin();
    const std::int64_t now = keloserver::nowMs();
    for (int i = 0; i <= friends; ++i) {
        db.run("INSERT INTO identity_accounts (account_id, email, name, created_ms) VALUES ($1, $2, $3, $4)",
               {accountOf(i), "bench" + std::to_string(i) + "@example.org", "Friend " + std::to_string(i), now});
        db.run("INSERT INTO players (player_id, display_name, social_id, session_generation, created_ms, updated_ms) "
               "VALUES ($1, $2, $3, 0, $4, $4)",
               {playerOf(i), "Friend " + std::to_string(i), accountOf(i), now});
        // The multiplier shares no factor with 100000, so scores do not tie within the 20000
        // friends allowed, and they do not follow insertion order: player 1 gets 8919, player 13
        // gets 3947.
        db.run("INSERT INTO level_scores (map_id, level_id, player_id, score, reached_ms) VALUES (1, 1, $1, $2, $3)",
               {playerOf(i), static_cast<std::int64_t>(1000 + (i * 7919) % 100000), now});
        // Highest levels cycle through 1 to 40: player 39 has level 40 and player 40 is back at
        // level 1.
        db.run("INSERT INTO opened_levels (player_id, map_id, level_id, opened_ms) VALUES ($1, 1, $2, $3)",
               {playerOf(i), static_cast<std::int64_t>(1 + i % 40), now});
        // Player 0 is the one who signs in: it is not its own friend, and its token is issued
        // after the loop.
        if (i == 0) continue;
        // Each friendship is stored as two rows, one for each direction, from the same two
        // parameters.
        db.run("INSERT INTO identity_friends (account_id, friend_id) VALUES ($1, $2), ($2, $1)", {accountOf(0), accountOf(i)});
        // Each friend gets an unrevoked token for this app that lasts a day (86400000 ms). Only
        // its hash is stored; the token text is not used again.
        db.run("INSERT INTO identity_tokens (token_hash, account_id, app_id, code_hash, expires_ms, revoked, scope) "
               "VALUES ($1, $2, $3, '', $4, 0, '')",
               {keloserver::identity::secretHash("unused-token-" + std::to_string(i)), accountOf(i), std::string(kAppId),
                now + 86400000});
    }
    db.commit();
    // Player 0's token comes from the identity store itself, so its row has the form the server
    // looks up. It is committed before the return because the server reads it over a connection of
    // its own.
    db.begin();
    keloserver::identity::IdentityStore identities(db);
    const std::string token = identities.issueToken(accountOf(0), kAppId, "", now + 86400000, "public_profile,user_friends");
    db.commit();
    return token;
}

struct Measured {
    std::vector<double> ms;
    std::size_t largestAnswer = 0;
};

// Times one call from just before the request until its parsed answer is back. Works on a single
// Measured per kind of request, so largestAnswer is the maximum over all its rounds.
void timeOnce(Measured& measured, const std::function<json()>& request) {
    const auto start = Clock::now();
    const json answer = request();
    measured.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    // The clock has already been read, so turning the answer back into text is not timed. The size
    // is that of this compact text, not a count taken from the socket.
    measured.largestAnswer = std::max(measured.largestAnswer, answer.dump().size());
    // A refused request ends the run, so a quick error answer cannot pass for a fast measurement.
    if (answer.contains("error")) {
        std::fprintf(stderr, "server_friends: refused: %s\n", answer.dump().c_str());
        std::exit(1);
    }
}

// Both boards are asked for with the same 20 entries and the same level; only the social flag
// differs, which makes their ratio meaningful.
json leaderboard(serververify::BenchClient& client, bool social) {
    return client.request({{"@class", ".LeaderboardDataRequest"},
                           {"entryCount", 20},
                           {"social", social},
                           {"leaderboardShortCode", "levelScoreLeaderboard.level.1.map.1"}});
}

json logEvent(const char* key) { return {{"@class", ".LogEventRequest"}, {"eventKey", key}}; }

}  // namespace

int main(int argc, char** argv) {
    int friends = 5000;
    int rounds = 30;
    std::string database;
    // Arguments are read in pairs: an unknown flag is skipped with its value, and a last flag
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        // atoi turns text that is no number into 0, which the clamp raises to 1.
        if (flag == "--friends") friends = std::clamp(std::atoi(argv[i + 1]), 1, 20000);
        else if (flag == "--rounds") rounds = std::clamp(std::atoi(argv[i + 1]), 1, 200);
        else if (flag == "--database") database = argv[i + 1];
    }
    // The process id in the name keeps runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("server-friends-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (database.empty()) database = "sqlite:" + (folder / "bench.db").string();
    try {
        std::string token;
        {
            // The inner block closes this connection before the server opens the database.
            const std::unique_ptr<keloserver::Database> db = keloserver::openDatabase(database);
            token = fill(*db, friends);
        }
        // Port 0 lets the system choose a free port, read back from the launched server. The
        // request limits are set far above what one client can send, so throttling does not enter
        // the timings.
        const json settings = {{"api_key", kApiKey},
                               {"api_secret", kApiSecret},
                               {"listen", "127.0.0.1:0"},
                               {"database", database},
                               {"data_dir", folder.string()},
                               {"threads", 1},
                               {"identity", {{"app_id", kAppId}, {"app_secret", kAppSecret}}},
                               {"limits", {{"requests_per_second", 1e6}, {"request_burst", 1e6}}}};
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the server reads it.
        std::ofstream(folder / "settings.json") << settings.dump(2);
        const keloserver::launch::Launched server = keloserver::launch::startServer(
            KELO_SERVER_BINARY, (folder / "settings.json").string(), (folder / "server.log").string());

        serververify::BenchClient client(server.port, kApiKey, kApiSecret, "bench-device");
        const json connect = {{"@class", ".FacebookConnectRequest"}, {"accessToken", token}};
        Measured firstSignIn, signIn, list, friendsBoard, globalBoard, copy, ask;
        // Must come before the loop: it is the one sign-in that creates the links, and the later
        // requests rely on this session being signed in.
        timeOnce(firstSignIn, [&] { return client.request(connect); });
        // The kinds of request take turns within a round, so a slow spell of the machine falls on
        // all of them and not on one row.
        for (int round = 0; round < rounds; ++round) {
            timeOnce(signIn, [&] { return client.request(connect); });
            timeOnce(list, [&] { return client.request(logEvent("getFriends")); });
            timeOnce(friendsBoard, [&] { return leaderboard(client, true); });
            timeOnce(globalBoard, [&] { return leaderboard(client, false); });
            timeOnce(copy, [&] { return client.request(logEvent("getPlayerAllData")); });
        }
        timeOnce(ask, [&] { return client.request(logEvent("askLives")); });
        // Waiting for the server to exit keeps the folder from being deleted while it still has
        // files open there.
        kill(server.pid, SIGTERM);
        waitpid(server.pid, nullptr, 0);

        // The floor of 0.001 ms keeps the ratios from dividing by zero.
        const double baseline = std::max(percentile(globalBoard.ms, 0.5), 1e-3);
        std::printf("a player with %d friends, %s, %d rounds (1 network thread)\n", friends,
                    database.rfind("sqlite:", 0) == 0 ? "SQLite" : "PostgreSQL", rounds);
        std::printf("  %-44s %9s %9s %12s %12s\n", "", "p50 ms", "p99 ms", "x global", "answer bytes");
        const auto row = [&](const char* name, const Measured& measured) {
            std::printf("  %-44s %9.2f %9.2f %12.1f %12zu\n", name, percentile(measured.ms, 0.5),
                        percentile(measured.ms, 0.99), percentile(measured.ms, 0.5) / baseline, measured.largestAnswer);
        };
        row("global leaderboard (baseline)", globalBoard);
        row("player's copy", copy);
        row("social sign-in, first: every friend linked", firstSignIn);
        row("social sign-in, again: links as they were", signIn);
        row("friends list", list);
        row("friends' leaderboard", friendsBoard);
        row("ask all friends for a life (once)", ask);
        std::printf("  largest answer %zu bytes of the %zu a client may hold (limits.answer_bytes)\n",
                    std::max(list.largestAnswer, friendsBoard.largestAnswer), kAnswerBytes);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_friends: %s\n", error.what());
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::filesystem::remove_all(folder);
    return 0;
}
