#pragma once
// PostgreSQL through libpq, for more than one server instance on one database. A connection
// that breaks, or that finds itself on a server that no longer takes writes, is opened again at
// the next transaction (libpq tries every host of the URL, in order, for one that takes writes).
// A break found by the transaction's BEGIN is mended there and then; one found by a later
// statement fails the transaction.
#include <memory>
#include <string>
#include <unordered_map>

#include "server/storage/Database.h"

struct pg_conn;
struct pg_result;

namespace keloserver {

class PostgresDatabase final : public Database {
public:
    explicit PostgresDatabase(const std::string& url);
    ~PostgresDatabase() override;
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    Kind kind() const override { return Kind::Postgres; }
    void executeScript(const std::string& sql) override;
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void commit() override;
    void rollback() override;
    void notify(const std::string& channel, const std::string& payload) override;

    pg_conn* handle() { return conn_; }

private:
    using Result = std::unique_ptr<pg_result, void (*)(pg_result*)>;

    Result checked(pg_result* raw, const char* what);
    void reconnectIfBroken();
    const std::string& prepared(const std::string& sql);

    pg_conn* conn_ = nullptr;
    bool reopen_ = false;
    std::unordered_map<std::string, std::string> statementNames_;
};

// Opens a libpq connection or throws DatabaseError. Unless the URL sets them otherwise, the
// connection goes to a primary only, gives up connecting after 5 s, and breaks within about 10 s
// when the network to the database is cut (keep-alives, tcp_user_timeout).
pg_conn* connectPostgres(const std::string& url);

}  // namespace keloserver
