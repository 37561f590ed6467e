#pragma once
// The databases the server's tests run on: a fresh SQLite file, or a fresh PostgreSQL database
// made for one test in the cluster that ./test starts (its URL in KELO_TEST_POSTGRES_URL).
#include <string>

#include <gtest/gtest.h>

namespace keloserver::testing {

enum class Backend { Sqlite, Postgres };

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// The PostgreSQL cluster's URL, or "" when the environment names none.
std::string postgresClusterUrl();

// Skips the calling test, with a message that says why, when the backend cannot be reached.
#define KELO_SKIP_WITHOUT(backend)                                                                          \
    do {                                                                                                    \
        if ((backend) == ::keloserver::testing::Backend::Postgres &&                                        \
            ::keloserver::testing::postgresClusterUrl().empty())                                            \
            GTEST_SKIP() << "KELO_TEST_POSTGRES_URL is not set: the PostgreSQL tests need a cluster "       \
                            "(./test starts a throw-away one)";                                             \
    } while (0)

// A database of its own for one test: created empty, removed at the end.
class TestDatabase {
public:
    explicit TestDatabase(Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Backend backend() const { return backend_; }
    // What the server's "database" setting takes.
    const std::string& url() const { return url_; }
    // A scratch folder of this test (settings files, logs).
    const std::string& folder() const { return folder_; }

private:
    Backend backend_;
    std::string folder_;
    std::string url_;
    std::string postgresName_;
};

}  // namespace keloserver::testing
