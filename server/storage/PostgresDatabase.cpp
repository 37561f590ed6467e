#include "server/storage/PostgresDatabase.h"

#include <libpq-fe.h>

#include <iterator>
#include <memory>

namespace keloserver {
namespace {

std::string lastError(PGconn* conn) {
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message;
}

// What failed, for the log: the SQLSTATE and the primary message only. The detail of a
// constraint's failure repeats the values of the row ("Key (device_id)=(...)"), which may be
// secrets such as a device id.
std::string failureOf(PGconn* conn, const PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    if (!primary) return lastError(conn);
    return std::string(primary) + (state ? std::string(" (") + state + ")" : "");
}

// Settings a server needs of every connection unless its URL says otherwise: a primary only
// (with several hosts listed, the one that takes writes, so a promoted standby is found after a
// failover), a bounded wait to connect, and keep-alives and a TCP time-out so that a database
// cut off by the network breaks the connection within seconds instead of the kernel's
// quarter of an hour.
constexpr const char* kDefaultKeywords[] = {"target_session_attrs", "connect_timeout", "keepalives",
                                            "keepalives_idle", "keepalives_interval", "keepalives_count",
                                            "tcp_user_timeout", "application_name"};
constexpr const char* kDefaultValues[] = {"read-write", "5", "1", "5", "2", "3", "10000", "kelotile-server"};

}  // namespace

// A failed result names the failure; an OK one is handed back. A failure that says this
// connection is no longer to a writable primary marks it for reopening.
PostgresDatabase::Result PostgresDatabase::checked(PGresult* raw, const char* what) {
    Result result(raw, PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return result;
    const char* state = result ? PQresultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    // 25006: read-only transaction (a standby); 57P: the server is shutting down or restarting.
    if (state && (std::string(state) == "25006" || std::string(state).rfind("57P", 0) == 0)) reopen_ = true;
    throw DatabaseError(std::string("PostgreSQL ") + what + ": " + failureOf(conn_, result.get()));
}

pg_conn* connectPostgres(const std::string& url) {
    // The URL comes last: whatever it sets wins over the defaults.
    constexpr std::size_t kDefaults = std::size(kDefaultKeywords);
    const char* keywords[kDefaults + 2];
    const char* values[kDefaults + 2];
    for (std::size_t i = 0; i < kDefaults; ++i) {
        keywords[i] = kDefaultKeywords[i];
        values[i] = kDefaultValues[i];
    }
    keywords[kDefaults] = "dbname";
    values[kDefaults] = url.c_str();
    keywords[kDefaults + 1] = nullptr;
    values[kDefaults + 1] = nullptr;
    PGconn* conn = PQconnectdbParams(keywords, values, 1);
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        // libpq's message names the host and the user, never the password.
        const std::string message = conn ? lastError(conn) : "out of memory";
        PQfinish(conn);
        throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    // Notices (such as "relation already exists, skipping") are not the log's business.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

PostgresDatabase::PostgresDatabase(const std::string& url) : conn_(connectPostgres(url)) {}

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

void PostgresDatabase::reconnectIfBroken() {
    if (PQstatus(conn_) == CONNECTION_OK && !reopen_) return;
    reopen_ = false;
    PQreset(conn_);
    // Prepared statements die with the server-side session.
    statementNames_.clear();
    if (PQstatus(conn_) != CONNECTION_OK) throw DatabaseError("PostgreSQL connection lost: " + lastError(conn_));
}

void PostgresDatabase::executeScript(const std::string& sql) {
    reconnectIfBroken();
    checked(PQexec(conn_, sql.c_str()), "script failed");
}

const std::string& PostgresDatabase::prepared(const std::string& sql) {
    const auto it = statementNames_.find(sql);
    if (it != statementNames_.end()) return it->second;
    const std::string name = "k" + std::to_string(statementNames_.size() + 1);
    checked(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr), "cannot prepare a statement");
    return statementNames_.emplace(sql, name).first->second;
}

SqlResult PostgresDatabase::run(const std::string& sql, const std::vector<SqlValue>& params) {
    const std::string& name = prepared(sql);
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        if (const auto* number = std::get_if<std::int64_t>(&params[i])) texts[i] = std::to_string(*number);
        else if (const auto* text = std::get_if<std::string>(&params[i])) texts[i] = *text;
        else continue;
        // Text parameters travel as C strings, cut at the first NUL: "a\0x" and "a\0y" would be
        // stored as one. The protocol refuses such text at its edge; this refuses what slipped by.
        if (texts[i].find('\0') != std::string::npos)
            throw DatabaseError("PostgreSQL: parameter $" + std::to_string(i + 1) + " holds a NUL character");
        values[i] = texts[i].c_str();
        lengths[i] = static_cast<int>(texts[i].size());
    }
    Result result = checked(PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(),
                                           lengths.data(), nullptr, 0),
                            "statement failed");
    SqlResult out;
    const int rows = PQntuples(result.get());
    const int columns = PQnfields(result.get());
    out.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        std::vector<std::optional<std::string>> cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(result.get(), r, c)) cells.emplace_back(std::nullopt);
            else cells.emplace_back(std::string(PQgetvalue(result.get(), r, c),
                                                static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
        }
        out.rows.emplace_back(std::move(cells));
    }
    const char* changed = PQcmdTuples(result.get());
    out.changedRows = changed && *changed ? std::stoll(changed) : 0;
    return out;
}

void PostgresDatabase::begin() {
    reconnectIfBroken();
    PGresult* began = PQexec(conn_, "BEGIN");
    if (PQresultStatus(began) != PGRES_COMMAND_OK && PQstatus(conn_) != CONNECTION_OK) {
        // The connection died while it sat idle (a failover, the server restarted): libpq learns
        // of it only now. Nothing of the transaction was sent yet, so beginning again on a new
        // connection is safe, and spares the request an UNAVAILABLE.
        PQclear(began);
        reconnectIfBroken();
        began = PQexec(conn_, "BEGIN");
    }
    checked(began, "cannot begin");
}

void PostgresDatabase::commit() {
    Result result = checked(PQexec(conn_, "COMMIT"), "cannot commit");
    // A transaction that failed earlier "commits" as a rollback.
    if (std::string(PQcmdStatus(result.get())) != "COMMIT") throw DatabaseError("PostgreSQL rolled the transaction back");
}

void PostgresDatabase::rollback() {
    // Without a connection there is nothing to send; the server undoes the open transaction when
    // the session ends.
    if (PQstatus(conn_) != CONNECTION_OK) return;
    if (PQtransactionStatus(conn_) == PQTRANS_IDLE) return;
    // The result is freed without a check, which keeps the promise that a rollback never throws.
    PQclear(PQexec(conn_, "ROLLBACK"));
}

void PostgresDatabase::notify(const std::string& channel, const std::string& payload) {
    // The function form is used because a NOTIFY statement takes no bound parameters.
    run("SELECT pg_notify($1, $2)", {channel, payload});
}

}  // namespace keloserver
