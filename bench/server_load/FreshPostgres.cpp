#include "FreshPostgres.h"

#include <random>

#include "server/storage/Database.h"

namespace serverload {
namespace {

// libpq takes a "dbname" parameter after the URL's path, and the later one wins.
std::string naming(const std::string& url, const std::string& database) {
    return url + (url.find('?') == std::string::npos ? "?" : "&") + "dbname=" + database;
}

// CREATE and DROP DATABASE take no parameters; the name is made of digits here, never of input.
void runOnCluster(const std::string& url, const std::string& sql) { keloserver::openDatabase(url)->executeScript(sql); }

}  // namespace

FreshPostgres::FreshPostgres(const std::string& clusterUrl) : clusterUrl_(clusterUrl) {
    std::random_device device;
    name_ = "kelo_load_" + std::to_string(device()) + std::to_string(device());
    runOnCluster(clusterUrl_, "CREATE DATABASE " + name_);
    url_ = naming(clusterUrl_, name_);
}

FreshPostgres::~FreshPostgres() {
    try {
        runOnCluster(clusterUrl_, "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // A cluster already gone takes the database with it.
    }
}

}  // namespace serverload
