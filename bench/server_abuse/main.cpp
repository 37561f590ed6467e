// server_abuse: the real server attacked from outside on loopback, with its shipped limits, and
// what the attacks cost it:
//   1. clients that never read: N clients each ask for the map list again and again and read
//      nothing; the server's peak and final resident memory, and the latency of two other
//      players' writes and reads meanwhile, beside the same before the attack (SQLite). The new
//      players a network address may make are not limited here: every client comes from
//      loopback. Then the same with each client asking for its own record of K KiB, answers
//      that are not shared;
//   2. leaderboard ranks: a board of R rows; the time of a rank query at row 1 and at row R, and
//      how long another player's write waits while low-ranked players keep asking (SQLite, and
//      PostgreSQL when --postgres or KELO_TEST_POSTGRES_URL names a database).
//
//   server_abuse [--clients N] [--requests N] [--record-kib K] [--rows R] [--askers N] [--seconds S]
//                [--postgres URL]
//
// Every phase stops at its count or its time. The soft limit of open files is raised to the hard
// one, for the clients and for the server started from here.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "SyncClient.h"
#include "bench/support/BenchFlags.h"
#include "server/launch/ServerLaunch.h"
#include "server/storage/RankTally.h"
#include "server/storage/Schema.h"

namespace serverabuse {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

const Account kAccount{"AbuseKey0001", "AbuseSecret00000000000000000001"};

struct Options {
    int clients = 1000;
    int requests = 100;
    int recordKiB = 64;
    int rows = 200000;
    int askers = 10;
    double seconds = 3;
    std::string postgres;
};

// The server program with settings of its own; stopped (SIGTERM) at the end.
class RunningServer {
public:
    RunningServer(const fs::path& folder, const std::string& database, const json& extra = json::object()) {
        json settings = {{"api_key", kAccount.apiKey}, {"api_secret", kAccount.apiSecret},
                         {"listen", "127.0.0.1:0"},    {"database", database},
                         {"data_dir", folder.string()}, {"content_file", std::string(KELO_ASSET_DIR) + "/mapObjects.json"}};
        settings.merge_patch(extra);
        const fs::path file = folder / "server.json";
        std::ofstream(file) << settings.dump(2);
        log_ = (folder / "server.log").string();
        const auto launched = keloserver::launch::startServer(KELO_SERVER_BINARY, file.string(), log_);
        pid_ = launched.pid;
        port_ = launched.port;
    }
    ~RunningServer() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    int port() const { return port_; }
    // Resident memory now and at its peak, in MiB, from /proc.
    double residentMiB(const char* field = "VmRSS:") const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind(field, 0) == 0) return std::stod(line.substr(std::string(field).size())) / 1024.0;
        return 0;
    }
    int logLines(const std::string& containing) const {
        std::ifstream in(log_);
        std::string line;
        int count = 0;
        while (std::getline(in, line)) count += line.find(containing) != std::string::npos;
        return count;
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string log_;
};

struct Latencies {
    std::mutex mutex;
    std::vector<double> seconds;
    void add(double s) {
        std::lock_guard<std::mutex> lock(mutex);
        seconds.push_back(s);
    }
    std::string summary() {
        std::lock_guard<std::mutex> lock(mutex);
        if (seconds.empty()) return "no requests";
        std::sort(seconds.begin(), seconds.end());
        const auto at = [&](double q) { return seconds[std::min(seconds.size() - 1, std::size_t(q * seconds.size()))] * 1e3; };
        char text[160];
        std::snprintf(text, sizeof text, "p50 %.2f ms, p99 %.2f ms, max %.2f ms (%zu requests)", at(0.5), at(0.99),
                      seconds.back() * 1e3, seconds.size());
        return text;
    }
};

void raiseOpenFileLimit(int needed) {
    const rlimit limit = benchsupport::raiseOpenFileLimit();
    std::printf("open files: soft limit %llu (hard %llu), %d needed\n", static_cast<unsigned long long>(limit.rlim_cur),
                static_cast<unsigned long long>(limit.rlim_max), needed);
}

// --- 1. clients that never read ---------------------------------------------------------------

// The server's log lines of the two closes for unread answers, one a connection.
constexpr const char* kClosedOverOwn = ": closed, answers not read";
constexpr const char* kClosedOverTotal = ": closed, server busy: answers not read";

// recordBytes 0: the clients ask for the map list, one text shared by all answers; otherwise each
// stores a record this large first and asks for it.
void unreadAnswers(const Options& options, const fs::path& folder, std::size_t recordBytes) {
    if (recordBytes == 0)
        std::printf("\n1. %d clients that never read, %d map-list requests each (SQLite, shipped limits)\n",
                    options.clients, options.requests);
    else
        std::printf("\n1b. %d clients that never read, %d requests each for their own record of %zu KiB (SQLite, "
                    "shipped limits)\n",
                    options.clients, options.requests, recordBytes / 1024);
    fs::create_directories(folder);
    RunningServer server(folder, "sqlite:" + (folder / "unread.db").string(),
                         {{"limits", {{"new_players_per_hour", 1e6}}}});
    const json read = recordBytes == 0 ? logEvent("checkGameMapVersion", {{"clientVersion", 0}})
                                       : logEvent("getPlayerAllData");
    const std::string record = "{\"padding\":\"" + std::string(recordBytes, 'p') + "\"}";
    const double idle = server.residentMiB();

    std::atomic<bool> attacking{true};
    std::atomic<double> peak{idle};
    std::thread sampler([&] {
        while (attacking) {
            peak = std::max(peak.load(), server.residentMiB());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Two more players, one writing and one reading, so a slow read does not hide the writes;
    // timed for a while before the attack too, to show what the attack adds.
    Latencies quietWrites, quietReads, writes, reads;
    std::atomic<bool> quiet{true};
    const auto player = [&](const char* device, Latencies& before, Latencies& during, json request) {
        return std::thread([&, device, request] {
            SyncClient client(server.port(), kAccount, device);
            while (attacking) {
                const bool wasQuiet = quiet;
                const double seconds = client.timedRequest(request);
                (wasQuiet && quiet ? before : during).add(seconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    };
    std::thread writer =
        player("second-writer", quietWrites, writes, logEvent("updatePlayerGem", {{"amount", 5}}));
    std::thread reader = player("second-reader", quietReads, reads, logEvent("getPlayerAllData"));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    quiet = false;

    std::mutex mutex;
    std::vector<std::unique_ptr<SyncClient>> attackers;
    std::atomic<int> failed{0};
    std::vector<std::thread> setup;
    constexpr int kSetupThreads = 8;
    const auto attackStart = Clock::now();
    for (int t = 0; t < kSetupThreads; ++t)
        setup.emplace_back([&, t] {
            for (int c = t; c < options.clients; c += kSetupThreads) {
                try {
                    auto client = std::make_unique<SyncClient>(server.port(), kAccount, "attacker-" + std::to_string(c));
                    if (recordBytes > 0)
                        client->timedRequest(logEvent("updatePlayerAllData", {{"profileInfo", record},
                                                                              {"timeInfo", "{}"},
                                                                              {"gameInfo", "{}"}}));
                    json request = read;
                    for (int r = 0; r < options.requests; ++r) {
                        request["requestId"] = "m-" + std::to_string(r);
                        client->send(request);
                    }
                    std::lock_guard<std::mutex> lock(mutex);
                    attackers.push_back(std::move(client));
                } catch (const std::exception&) {
                    ++failed;
                }
            }
        });
    for (std::thread& thread : setup) thread.join();
    const double setupSeconds = std::chrono::duration<double>(Clock::now() - attackStart).count();
    // Every client is closed, or no more are for a second, or the time is up: the other players
    // are timed while the attack lasts.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    const int clients = options.clients - failed.load();
    auto lastClose = Clock::now();
    for (int closed = -1; Clock::now() < deadline;) {
        const int now = server.logLines(kClosedOverOwn) + server.logLines(kClosedOverTotal);
        const bool stopped = now == closed && now > 0 && Clock::now() - lastClose > std::chrono::seconds(1);
        if (now >= clients || stopped) break;
        if (now != closed) lastClose = Clock::now();
        closed = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    attacking = false;
    writer.join();
    reader.join();
    sampler.join();
    const double underAttack = server.residentMiB();
    for (auto& client : attackers) client->close();
    attackers.clear();
    std::this_thread::sleep_for(std::chrono::seconds(3));

    std::printf("  clients set up %d in %.1f s (failed %d); closed for unread answers: %d over their own limit "
                "(1008), %d over the server's total (1013)\n",
                clients, setupSeconds, failed.load(), server.logLines(kClosedOverOwn), server.logLines(kClosedOverTotal));
    std::printf("  server resident memory: idle %.1f MiB, peak %.1f MiB, at the end of the attack %.1f MiB, "
                "3 s after the clients left %.1f MiB\n",
                idle, std::max(peak.load(), server.residentMiB("VmHWM:")), underAttack, server.residentMiB());
    std::printf("  other players before the attack: writes %s\n", quietWrites.summary().c_str());
    std::printf("                                   reads  %s\n", quietReads.summary().c_str());
    std::printf("  other players meanwhile:         writes %s\n", writes.summary().c_str());
    std::printf("                                   reads  %s\n", reads.summary().c_str());
}

// --- 2. leaderboard ranks ---------------------------------------------------------------------

// A board of rows entries on map `map`, level 1: the player of device PREFIX-i has rank i.
void seedBoard(const std::string& url, std::int64_t map, const std::string& prefix, int rows) {
    const auto db = keloserver::openDatabase(url);
    keloserver::upgradeSchema(*db);
    const std::string numbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $1) ";
    const std::string id = "CAST($2 AS TEXT) || CAST(i AS TEXT)";
    db->begin();
    db->run(numbers + "INSERT INTO players (player_id, display_name, session_generation, created_ms, updated_ms) "
                      "SELECT " + id + ", 'Bench', 0, 0, 0 FROM n",
            {std::int64_t{rows}, prefix});
    db->run(numbers + "INSERT INTO devices (device_id, player_id, device_os, first_seen_ms) SELECT " + id + ", " + id +
                      ", 'BENCH', 0 FROM n",
            {std::int64_t{rows}, prefix});
    db->run(numbers + "INSERT INTO level_scores (map_id, level_id, player_id, score, reached_ms) SELECT $3, 1, " + id +
                      ", $1 - i, 1767139200000 + i FROM n",
            {std::int64_t{rows}, prefix, map});
    db->executeScript(keloserver::ranktally::fillSql());
    db->commit();
}

json leaderboardRequest(std::int64_t map) {
    return {{"@class", ".LeaderboardDataRequest"}, {"entryCount", 20}, {"social", false},
            {"leaderboardShortCode", "levelScoreLeaderboard.level.1.map." + std::to_string(map)}};
}

void ranks(const Options& options, const fs::path& folder, const std::string& name, const std::string& url) {
    std::printf("\n2. leaderboard of %d rows (%s)\n", options.rows, name.c_str());
    const std::int64_t map = 7000 + getpid() % 1000;
    const std::string prefix = "abuse-" + std::to_string(getpid()) + "-";
    const auto seedStart = Clock::now();
    seedBoard(url, map, prefix, options.rows);
    std::printf("  seeded in %.1f s\n", std::chrono::duration<double>(Clock::now() - seedStart).count());
    RunningServer server(folder, url);

    SyncClient top(server.port(), kAccount, prefix + "1");
    SyncClient bottom(server.port(), kAccount, prefix + std::to_string(options.rows));
    Latencies atTop, atBottom;
    for (int i = 0; i < 200; ++i) {
        atTop.add(top.timedRequest(leaderboardRequest(map)));
        atBottom.add(bottom.timedRequest(leaderboardRequest(map)));
    }
    std::printf("  rank query at row 1:       %s\n", atTop.summary().c_str());
    std::printf("  rank query at row %-7d  %s\n", options.rows, atBottom.summary().c_str());

    std::atomic<bool> asking{true};
    std::atomic<long> asked{0};
    std::vector<std::thread> askers;
    for (int a = 0; a < options.askers; ++a)
        askers.emplace_back([&, a] {
            SyncClient asker(server.port(), kAccount, prefix + std::to_string(options.rows - a));
            json ask = leaderboardRequest(map);
            ask["requestId"] = "q";
            constexpr int kInFlight = 8;
            for (int i = 0; i < kInFlight; ++i) asker.send(ask);
            while (asking) {
                if (!asker.receive().contains("error")) ++asked;
                asker.send(ask);
            }
        });
    SyncClient writer(server.port(), kAccount, "abuse-writer-" + std::to_string(getpid()));
    Latencies waits;
    const auto end = Clock::now() + std::chrono::duration<double>(options.seconds);
    for (int i = 0; Clock::now() < end; ++i) {
        waits.add(writer.timedRequest(logEvent("updatePlayerGem", {{"amount", i}})));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    asking = false;
    for (std::thread& thread : askers) thread.join();
    std::printf("  another player's write while %d players at the bottom ask (%ld ranks answered in %.0f s, the "
                "rest refused over the request rate): %s\n",
                options.askers, asked.load(), options.seconds, waits.summary().c_str());
}

Options parse(int argc, char** argv) {
    using namespace benchsupport;
    Options options;
    options.postgres = testPostgresUrl();
    parseFlags(argc, argv,
               {{"--clients", wholeNumber(options.clients)},
                {"--requests", wholeNumber(options.requests)},
                {"--record-kib", wholeNumber(options.recordKiB)},
                {"--rows", wholeNumber(options.rows)},
                {"--askers", wholeNumber(options.askers)},
                {"--seconds", number(options.seconds)},
                {"--postgres", text(options.postgres)}});
    return options;
}

}  // namespace
}  // namespace serverabuse

int main(int argc, char** argv) {
    using namespace serverabuse;
    signal(SIGPIPE, SIG_IGN);
    try {
        const Options options = parse(argc, argv);
        raiseOpenFileLimit(options.clients + 256);
        const fs::path folder = fs::temp_directory_path() / ("kelo-abuse-" + std::to_string(getpid()));
        fs::create_directories(folder / "unread");
        fs::create_directories(folder / "sqlite");
        fs::create_directories(folder / "postgres");
        unreadAnswers(options, folder / "unread", 0);
        unreadAnswers(options, folder / "unread-records", static_cast<std::size_t>(options.recordKiB) * 1024);
        ranks(options, folder / "sqlite", "SQLite", "sqlite:" + (folder / "sqlite" / "ranks.db").string());
        if (!options.postgres.empty()) ranks(options, folder / "postgres", "PostgreSQL", options.postgres);
        else std::printf("\n(PostgreSQL not measured: give --postgres URL or KELO_TEST_POSTGRES_URL)\n");
        fs::remove_all(folder);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_abuse: %s\n", error.what());
        return 1;
    }
}
