#pragma once
// A PostgreSQL database of one run's own: made empty in the cluster a URL reaches, dropped at
// the end. Each run of the benchmark starts on fresh tables, as its SQLite runs do on a new file;
// a database that grew over earlier runs measures slower and says nothing about the server.
#include <string>

namespace serverload {

class FreshPostgres {
public:
    // Throws std::exception (with libpq's message) when the cluster cannot make the database.
    explicit FreshPostgres(const std::string& clusterUrl);
    ~FreshPostgres();
    FreshPostgres(const FreshPostgres&) = delete;
    FreshPostgres& operator=(const FreshPostgres&) = delete;

    // The cluster's URL, naming the new database.
    const std::string& url() const { return url_; }

private:
    std::string clusterUrl_;
    std::string name_;
    std::string url_;
};

}  // namespace serverload
