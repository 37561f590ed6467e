#pragma once
// PostgreSQL through libpq, for more than one server instance on one database. A connection
// that breaks is opened again at the next transaction; the statement that met the break fails.
#include <string>
#include <unordered_map>

#include "server/storage/Database.h"

struct pg_conn;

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
    void reconnectIfBroken();
    const std::string& prepared(const std::string& sql);

    pg_conn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> statementNames_;
};

// Opens a libpq connection or throws DatabaseError.
pg_conn* connectPostgres(const std::string& url);

}  // namespace keloserver
