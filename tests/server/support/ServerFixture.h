#pragma once
// A test with the real server on a database of its own, for each backend.
#include <memory>

#include <gtest/gtest.h>

#include "server/storage/Store.h"
#include "support/ServerProcess.h"
#include "support/TestDatabase.h"
#include "support/WsClient.h"

namespace keloserver::testing {

class ServerFixture : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;

    // The settings a server of this test starts with: baseSettings plus extra, merged.
    nlohmann::json settingsWith(const nlohmann::json& extra = nlohmann::json::object()) const;
    // Starts a server (another one on the same database for each call); fails the test when
    // it does not start.
    ServerProcess& startServer(const nlohmann::json& extra = nlohmann::json::object());
    // A connection to the first server that passed the handshake.
    std::unique_ptr<WsClient> openClient(int port = 0);

    // The test's own connection to the server's database, to look behind the protocol.
    Store& store();

    std::unique_ptr<TestDatabase> database_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Store> store_;
    std::vector<std::unique_ptr<ServerProcess>> servers_;
};

// A ".LogEventRequest" of the event key with these fields.
nlohmann::json logEvent(const std::string& eventKey, const nlohmann::json& fields = nlohmann::json::object());

#define KELO_BOTH_BACKENDS(Suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(, Suite,                                                               \
                             ::testing::Values(::keloserver::testing::Backend::Sqlite,              \
                                               ::keloserver::testing::Backend::Postgres),           \
                             ::keloserver::testing::backendName)

}  // namespace keloserver::testing
