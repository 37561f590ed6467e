// sqlite_ceiling: how many level reports per second SQLite itself takes on this disk, written as
// the server's storage worker writes them: one upsert a report, up to 512 in one transaction
// (BEGIN IMMEDIATE ... COMMIT, one flush a batch), on a database opened with the server's own
// settings (WAL, synchronous=FULL). No network, no JSON, no threads handing work over: the
// figure no server on this machine can beat, printed by server_load beside the server's.
//
//   sqlite_ceiling [--writes N] [--batch N] [--players N] [--seconds S] [--dir DIR]
//
// The database is new, in a temporary folder (or DIR), removed at the end; the players exist
// before the clock starts (made by the server's own store, so the tables are the server's).
// Stops at N writes or S seconds. Its last line is "writes/s W" for a program to read.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchFlags.h"
#include "server/storage/Database.h"
#include "server/storage/Schema.h"
#include "server/storage/SqliteDatabase.h"
#include "server/storage/Store.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int writes = 200000;
    int batch = 512;  // StoragePool's workers take up to this many queued tasks a transaction
    int players = 1000;
    double seconds = 15;
    std::string dir = std::filesystem::temp_directory_path().string();
};

Options parse(int argc, char** argv) {
    using namespace benchsupport;
    Options options;
    parseFlagsOrExit(argc, argv, "sqlite_ceiling",
                     {{"--writes", wholeNumber(options.writes)},
                      {"--batch", wholeNumber(options.batch)},
                      {"--players", wholeNumber(options.players)},
                      {"--seconds", number(options.seconds)},
                      {"--dir", text(options.dir)}});
    options.batch = std::max(1, options.batch);
    options.players = std::max(1, options.players);
    return options;
}

std::vector<std::string> makePlayers(const std::string& file, int count) {
    std::unique_ptr<keloserver::Database> db = keloserver::openDatabase("sqlite:" + file);
    keloserver::upgradeSchema(*db);
    int next = 0;
    keloserver::Store store(*db, [&next] { return "ceiling-player-" + std::to_string(next++); });
    std::vector<std::string> players;
    db->begin();
    for (int i = 0; i < count; ++i)
        players.push_back(store.signInDevice("ceiling-device-" + std::to_string(i), "LOAD", 0).playerId);
    db->commit();
    return players;
}

void check(sqlite3* db, int code, const char* what) {
    if (code == SQLITE_OK || code == SQLITE_DONE || code == SQLITE_ROW) return;
    std::fprintf(stderr, "sqlite_ceiling: %s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void exec(sqlite3* db, const std::string& sql) { check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str()); }

// Store::storeLevelEntry's upsert (its CASE WHEN spelled as SQLite's MAX: the same work).
constexpr const char* kUpsert =
    "INSERT INTO level_entries (player_id, map_id, level_id, stars, score, earned_gems, updated_ms) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (player_id, map_id, level_id) DO UPDATE SET "
    "stars = MAX(excluded.stars, level_entries.stars), score = MAX(excluded.score, level_entries.score), "
    "earned_gems = MAX(excluded.earned_gems, level_entries.earned_gems), updated_ms = excluded.updated_ms";

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    std::random_device device;
    const std::filesystem::path folder =
        std::filesystem::path(options.dir) / ("kelo-sqlite-ceiling-" + std::to_string(device()));
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "ceiling.db").string();
    std::vector<std::string> players;
    try {
        players = makePlayers(file, options.players);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sqlite_ceiling: %s\n", error.what());
        return 1;
    }

    sqlite3* db = nullptr;
    check(db, sqlite3_open(file.c_str(), &db), "open");
    using keloserver::SqliteCheckpointer;
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; PRAGMA cache_size=-65536; "
             "PRAGMA journal_size_limit=" + std::to_string(SqliteCheckpointer::kLogKeptBytes) +
             "; PRAGMA wal_autocheckpoint=" + std::to_string(SqliteCheckpointer::kBackstopPages));
    sqlite3_stmt* upsert = nullptr;
    check(db, sqlite3_prepare_v2(db, kUpsert, -1, &upsert, nullptr), "prepare");

    const auto begin = Clock::now();
    const auto deadline = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    int written = 0;
    int batches = 0;
    std::vector<int> level(players.size(), 0);
    while (written < options.writes && Clock::now() < deadline) {
        exec(db, "BEGIN IMMEDIATE");
        for (int i = 0; i < options.batch && written < options.writes; ++i, ++written) {
            const std::size_t player = static_cast<std::size_t>(written) % players.size();
            sqlite3_bind_text(upsert, 1, players[player].c_str(), -1, SQLITE_STATIC);
            const sqlite3_int64 values[] = {1, ++level[player], 3, 1000, 3,
                                            std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count()};
            for (int v = 0; v < 6; ++v) sqlite3_bind_int64(upsert, v + 2, values[v]);
            check(db, sqlite3_step(upsert), "upsert");
            sqlite3_reset(upsert);
        }
        exec(db, "COMMIT");
        ++batches;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::printf("%d writes in %d transactions of up to %d, %.2f s\n", written, batches, options.batch, seconds);
    std::printf("writes/s %.0f\n", written / seconds);
    return 0;
}
