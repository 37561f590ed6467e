// The game's analytics through the desktop's real sender to the server's real collector: every
// hit the game logged arrives, in the order logged, once.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "OnlineFixture.h"
#include "content/ContentStore.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "sdk/desktop/analytics/DesktopAnalytics.h"

namespace {

using nlohmann::json;
using onlinetest::OnlineFixture;

// What the collector stored, in its order, in the shape of the sender's local log lines.
std::vector<json> collected(const std::string& databasePath) {
    std::vector<json> hits;
    sqlite3* db = nullptr;
    // Read only, so a wrong path fails instead of creating an empty database. The empty list
    // returned then cannot equal the log, which the test requires to hold more than 25 hits.
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return hits;
    sqlite3_stmt* statement = nullptr;
    const char* sql = "SELECT hit_type, screen, category, action, label, value FROM analytics_hits ORDER BY hit_order";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // SQLite gives a null pointer for an SQL NULL, which std::string cannot take, so ask
            // only for columns that the hit's type uses.
            const auto text = [&](int column) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))); };
            if (text(0) == "screenview") {
                hits.push_back({{"type", "screenview"}, {"screen", text(1)}});
            } else {
                hits.push_back({{"type", "event"}, {"category", text(2)}, {"action", text(3)}, {"label", text(4)},
                                {"value", sqlite3_column_int64(statement, 5)}});
            }
        }
    }
    // Finalizing a null statement does nothing, so a query that failed to prepare may come through
    // here as well.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return hits;
}

std::vector<json> loggedLocally(const std::string& file) {
    std::vector<json> hits;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        json hit = json::parse(line);
        // The sender's timestamp is not among the columns read back, so it has to go before the
        // two lists can be equal.
        hit.erase("time");
        hits.push_back(hit);
    }
    return hits;
}

class AnalyticsCollectorTest : public OnlineFixture {};

TEST_F(AnalyticsCollectorTest, AGameSessionsHitsArriveInOrderOnceEach) {
    const std::string dir = freshDir("device");
    engine::FileUtils::getInstance().setWritablePath(dir);
    // The sender takes its options from the settings, so the address must be stored before it is
    // built.
    engine::Settings::getInstance().set(sdk::DesktopAnalytics::kEndpointSetting,
                                        "http://127.0.0.1:" + std::to_string(server->port()) + "/batch");
    auto owned = std::make_unique<sdk::DesktopAnalytics>(sdk::DesktopAnalytics::optionsFromSettings());
    // Ownership moves to Analytics on the next line; this reference holds only until the instance
    // is replaced at the end.
    sdk::DesktopAnalytics& sender = *owned;
    sdk::Analytics::setInstance(std::move(owned));

    // A session: the entrance, a level begun, and more shapes than one batch holds.
    ASSERT_TRUE(launchToEntrance(dir));
    open(ContentStore::current().findLevel(1, 2));
    ASSERT_NE(game, nullptr);
    // The labels run from 25 to 29 five times over, so equal hits must each arrive rather than be
    // merged.
    for (int i = 0; i < 25; ++i) sdk::Analytics::getInstance().logEvent("GAME_EVENT", "ShapeCollected", std::to_string(25 + i % 5), 1);
    sender.dispatchNow();
    // Without this wait the database could be read while a batch is still on its way.
    sender.waitUntilIdle();

    const std::vector<json> logged = loggedLocally(dir + "analytics.log");
    // The 25 shapes and at least the entrance screen. It also keeps two empty lists from passing
    // as equal.
    ASSERT_GT(logged.size(), 25u);
    EXPECT_EQ(logged.front(), json({{"type", "screenview"}, {"screen", "ENTRANCE_SCREEN"}}));
    // Comparing whole lists checks order, losses and doubles at once.
    EXPECT_EQ(collected(scratch + "server/kelotile-server.db"), logged);
    sdk::Analytics::setInstance(nullptr);
}

}  // namespace
