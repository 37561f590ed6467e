#pragma once
// The embedded default: one SQLite file in write-ahead-log mode, synchronous FULL, so a
// committed transaction is on disk before commit() returns. One connection writes; others may
// read beside it (beginRead), each from the state of the last commit before it began.
//
// The log is kept small by SqliteCheckpointer; a log that grew in a burst is cut back to
// kLogKeptBytes when it starts over from its beginning.
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "server/storage/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace keloserver {

class SqliteDatabase final : public Database {
public:
    // path: the database file, created when missing (its folder must exist).
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    Kind kind() const override { return Kind::Sqlite; }
    void executeScript(const std::string& sql) override;
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() override;
    void notify(const std::string&, const std::string&) override {}

private:
    sqlite3_stmt* prepared(const std::string& sql);
    [[noreturn]] void fail(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

// Moves the write-ahead log into the database file on a thread and connection of its own, so the
// writer's commits do not stop for it. The writer still checkpoints by itself when the log grows
// past kBackstopPages: a checkpointer that cannot keep up never lets the log grow without end.
class SqliteCheckpointer {
public:
    static constexpr int kBackstopPages = 16384;
    static constexpr long long kLogKeptBytes = 4 * 1024 * 1024;

    SqliteCheckpointer(const std::string& path, int intervalMs);
    ~SqliteCheckpointer();
    SqliteCheckpointer(const SqliteCheckpointer&) = delete;
    SqliteCheckpointer& operator=(const SqliteCheckpointer&) = delete;

private:
    void loop(int intervalMs);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace keloserver
