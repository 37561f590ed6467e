#pragma once
// One connection to a SQL database, as the server's store uses it. Two implementations, SQLite
// and PostgreSQL, run the same statements: SQL is written once, in the subset both speak, with
// numbered parameters ($1, $2, ...). Outside input only ever reaches a statement as a bound
// parameter, never as statement text.
//
// Not thread-safe: one connection belongs to one storage worker.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace keloserver {

// A failure of the database itself (lost connection, full disk, a constraint). What it says is
// for the server's log; clients only ever see {"server": "UNAVAILABLE"}.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using SqlValue = std::variant<std::nullptr_t, std::int64_t, std::string>;

// One row of a result, every cell as text (null when SQL NULL).
class SqlRow {
public:
    explicit SqlRow(std::vector<std::optional<std::string>> cells) : cells_(std::move(cells)) {}
    std::size_t size() const { return cells_.size(); }
    bool isNull(std::size_t column) const { return !cells_.at(column).has_value(); }
    const std::string& text(std::size_t column) const;
    std::int64_t integer(std::size_t column) const;

private:
    std::vector<std::optional<std::string>> cells_;
};

struct SqlResult {
    std::vector<SqlRow> rows;
    std::int64_t changedRows = 0;  // by an INSERT, UPDATE or DELETE
};

class Database {
public:
    enum class Kind { Sqlite, Postgres };

    virtual ~Database() = default;
    virtual Kind kind() const = 0;

    // Statements without parameters, separated by ";" (the schema).
    virtual void executeScript(const std::string& sql) = 0;
    // One statement; prepared once per connection and kept.
    virtual SqlResult run(const std::string& sql, const std::vector<SqlValue>& params = {}) = 0;

    virtual void begin() = 0;
    // A transaction that only reads: on SQLite it takes no write lock, so it runs beside the
    // writer's (write-ahead log); elsewhere it is begin().
    virtual void beginRead() { begin(); }
    virtual void commit() = 0;
    virtual void rollback() = 0;  // never throws

    // Sends a notification to every connection listening on the channel, when the transaction
    // commits. SQLite has no listeners: a no-op there.
    virtual void notify(const std::string& channel, const std::string& payload) = 0;
};

// Opens "sqlite:PATH" or "postgresql://..." / "postgres://..."; throws DatabaseError when it
// cannot, with a message that never repeats a password from the URL.
std::unique_ptr<Database> openDatabase(const std::string& url);

// Whether the URL names a PostgreSQL database.
bool isPostgresUrl(const std::string& url);

}  // namespace keloserver
