/*
 * Creates the database and scratch folder of one test and removes them when the TestDatabase is
 * destroyed. For SQLite it only picks a file path inside the folder; for PostgreSQL it connects to
 * the cluster's own URL to create and later drop a randomly named database. The URL handed out is
 * the cluster's with the database name exchanged.
 */
#include "support/TestDatabase.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>

namespace keloserver::testing {
namespace {

std::string randomName() {
    std::random_device device;
    std::mt19937_64 random(device());
    // Only a letter and digits, so the name can go into the SQL unquoted and into a path.
    return "t" + std::to_string(random() % 1000000000000ULL);
}

// The same cluster, another database: the path of the URL names it.
std::string withDatabase(const std::string& url, const std::string& name) {
    const std::size_t scheme = url.find("://");
    const std::size_t pathStart = url.find('/', scheme + 3);
    const std::size_t query = url.find('?', scheme + 3);
    if (pathStart == std::string::npos || (query != std::string::npos && pathStart > query))
        return url.substr(0, query) + "/" + name + (query == std::string::npos ? "" : url.substr(query));
    return url.substr(0, pathStart + 1) + name + (query == std::string::npos ? "" : url.substr(query));
}

void runOnCluster(const std::string& sql) {
    PGconn* conn = PQconnectdb(postgresClusterUrl().c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test cluster: " + message);
    }
    PGresult* result = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied before PQfinish, which frees the connection and the message it owns.
    const std::string message = PQerrorMessage(conn);
    PQclear(result);
    PQfinish(conn);
    if (!ok) throw std::runtime_error(sql + ": " + message);
}

}  // namespace

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "SQLite" : "PostgreSQL";
}

std::string postgresClusterUrl() {
    const char* url = std::getenv("KELO_TEST_POSTGRES_URL");
    return url ? url : "";
}

TestDatabase::TestDatabase(Backend backend) : backend_(backend) {
    const std::string name = randomName();
    folder_ = (std::filesystem::temp_directory_path() / ("kelo-server-test-" + name)).string();
    std::filesystem::create_directories(folder_);
    if (backend == Backend::Sqlite) {
        url_ = "sqlite:" + folder_ + "/server.db";
        return;
    }
    postgresName_ = "kelo_" + name;
    runOnCluster("CREATE DATABASE " + postgresName_);
    url_ = withDatabase(postgresClusterUrl(), postgresName_);
}

TestDatabase::~TestDatabase() {
    if (!postgresName_.empty()) {
        try {
            // FORCE ends sessions that are still open on the database, which would otherwise make
            // the drop fail.
            runOnCluster("DROP DATABASE IF EXISTS " + postgresName_ + " WITH (FORCE)");
        } catch (const std::exception&) {
            // A cluster already gone takes the database with it.
        }
    }
    std::error_code ignored;
    // The error_code overload keeps a file that cannot be removed from throwing out of the
    // destructor.
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace keloserver::testing
