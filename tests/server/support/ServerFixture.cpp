/*
 * Gives each test its own database and any number of server processes on it. SetUp must have made
 * database_ before the other methods run, as they take the URL and folder from it. Members are
 * destroyed in reverse order, so the servers are killed and the test's own connection closed
 * before the database is dropped.
 */
#include "support/ServerFixture.h"

namespace keloserver::testing {

void ServerFixture::SetUp() {
    // The macro returns from SetUp when it skips, so no database is created then.
    KELO_SKIP_WITHOUT(GetParam());
    database_ = std::make_unique<TestDatabase>(GetParam());
}

nlohmann::json ServerFixture::settingsWith(const nlohmann::json& extra) const {
    nlohmann::json settings = baseSettings(database_->url(), database_->folder());
    // Merge patch: nested objects are merged, and a null in extra removes that key.
    settings.merge_patch(extra);
    return settings;
}

ServerProcess& ServerFixture::startServer(const nlohmann::json& extra) {
    servers_.push_back(std::make_unique<ServerProcess>(settingsWith(extra), database_->folder()));
    EXPECT_TRUE(servers_.back()->start());
    return *servers_.back();
}

Store& ServerFixture::store() {
    if (!store_) {
        db_ = openDatabase(database_->url());
        store_ = std::make_unique<Store>(*db_, [] { return std::string("from-test"); });
    }
    return *store_;
}

nlohmann::json logEvent(const std::string& eventKey, const nlohmann::json& fields) {
    nlohmann::json frame = {{"@class", ".LogEventRequest"}, {"eventKey", eventKey}};
    frame.update(fields);
    return frame;
}

std::unique_ptr<WsClient> ServerFixture::openClient(int port) {
    auto client = std::make_unique<WsClient>(port ? port : servers_.at(0)->port());
    // Port 0 means the first server; at() throws when none was started.
    client->open();
    return client;
}

}  // namespace keloserver::testing
