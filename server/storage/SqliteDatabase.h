#pragma once
// The embedded default: one SQLite file in write-ahead-log mode, synchronous FULL, so a
// committed transaction is on disk before commit() returns.
#include <string>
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
    void commit() override;
    void rollback() override;
    void notify(const std::string&, const std::string&) override {}

private:
    sqlite3_stmt* prepared(const std::string& sql);
    [[noreturn]] void fail(const std::string& what) const;

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace keloserver
