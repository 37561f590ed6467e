#include "server/storage/SqliteDatabase.h"

#include <sqlite3.h>

namespace keloserver {

SqliteDatabase::SqliteDatabase(const std::string& path) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("cannot open the SQLite database " + path + ": " + message);
    }
    // Another process (a second server on the same file, a backup) may hold the write lock for
    // a moment; wait for it rather than fail.
    sqlite3_busy_timeout(db_, 5000);
    // A file the process may not write is opened for reading only, and every write would then
    // fail long after the server said it was ready: refused here, with the reason.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw DatabaseError("the SQLite database " + path + " cannot be written (read-only file or folder)");
    }
    executeScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; "
                  "PRAGMA cache_size=-65536; PRAGMA journal_size_limit=" +
                  std::to_string(SqliteCheckpointer::kLogKeptBytes) +
                  "; PRAGMA wal_autocheckpoint=" + std::to_string(SqliteCheckpointer::kBackstopPages));
}

SqliteDatabase::~SqliteDatabase() {
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SqliteDatabase::fail(const std::string& what) const {
    // The database or its log turned out read-only: say so, not only which statement met it.
    if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_READONLY)
        throw DatabaseError("the SQLite database cannot be written (read-only file or folder): " +
                            std::string(sqlite3_errmsg(db_)));
    throw DatabaseError(what + ": " + sqlite3_errmsg(db_));
}

void SqliteDatabase::executeScript(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        sqlite3_free(error);
        fail("SQLite");
    }
}

sqlite3_stmt* SqliteDatabase::prepared(const std::string& sql) {
    const auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                           nullptr) != SQLITE_OK)
        fail("SQLite cannot prepare a statement");
    statements_.emplace(sql, statement);
    return statement;
}

SqlResult SqliteDatabase::run(const std::string& sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* statement = prepared(sql);
    // Resets whatever way this function leaves, so a failed step cannot keep a read open.
    struct Reset {
        sqlite3_stmt* s;
        ~Reset() {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{statement};

    for (std::size_t i = 0; i < params.size(); ++i) {
        // "$N" is a named parameter to SQLite; its index is found by name, so the numbers may
        // appear in the statement in any order.
        const std::string name = "$" + std::to_string(i + 1);
        const int index = sqlite3_bind_parameter_index(statement, name.c_str());
        if (index == 0) throw DatabaseError("SQLite: the statement has no parameter " + name);
        int rc = SQLITE_OK;
        if (const auto* number = std::get_if<std::int64_t>(&params[i]))
            rc = sqlite3_bind_int64(statement, index, *number);
        else if (const auto* text = std::get_if<std::string>(&params[i]))
            rc = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
        else
            rc = sqlite3_bind_null(statement, index);
        if (rc != SQLITE_OK) fail("SQLite cannot bind " + name);
    }

    SqlResult result;
    const int columns = sqlite3_column_count(statement);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) fail("SQLite statement failed");
        std::vector<std::optional<std::string>> cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) {
                cells.emplace_back(std::nullopt);
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            cells.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
        }
        result.rows.emplace_back(std::move(cells));
    }
    result.changedRows = sqlite3_changes64(db_);
    return result;
}

// IMMEDIATE takes the write lock at the start, so two writers never meet halfway and deadlock.
void SqliteDatabase::begin() { run("BEGIN IMMEDIATE", {}); }
void SqliteDatabase::beginRead() { run("BEGIN", {}); }
void SqliteDatabase::commit() { run("COMMIT", {}); }
void SqliteDatabase::rollback() {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

SqliteCheckpointer::SqliteCheckpointer(const std::string& path, int intervalMs) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        throw DatabaseError("cannot open the SQLite database " + path + " for checkpoints");
    }
    sqlite3_busy_timeout(db_, 1000);
    thread_ = std::thread([this, intervalMs] { loop(intervalMs); });
}

SqliteCheckpointer::~SqliteCheckpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    sqlite3_close(db_);
}

void SqliteCheckpointer::loop(int intervalMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return stopping_; })) {
        lock.unlock();
        // PASSIVE copies what it can without waiting for the writer or any reader; a busy
        // database just means more is left for the next round. The pragma, not the C call:
        // a connection that has read nothing yet does not know the file is in WAL mode, and
        // sqlite3_wal_checkpoint_v2 then does nothing at all.
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(PASSIVE)", nullptr, nullptr, nullptr);
        lock.lock();
    }
}

}  // namespace keloserver
