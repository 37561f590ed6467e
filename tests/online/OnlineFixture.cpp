/*
 * Runs the game client and a server process together for each test and gives the tests ways to
 * drive the one and look into the other. SetUp starts the server first, because the game's
 * settings need the port it took, and then points the game at it. A test launches the game on a
 * data folder, pumps frames until a condition holds, and reads the server's database through a
 * read-only connection of its own. The game's state lives in singletons shared by the whole
 * program, so launch and TearDown both have to reset them.
 */
#include "OnlineFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "app/GameApp.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "content/ContentStore.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "sdk/backend/Connection.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace onlinetest {
namespace {

// Empty until the first SetUp fills it in. Launches move the writable path into test folders, and
// TearDown goes back to this one.
std::string& programWritablePath() {
    static std::string path;
    return path;
}

// Reads the first column of the first row with `read`; nothing when there is no such row or it
// is null.
template <typename T, typename Read>
std::optional<T> firstStoredValue(const std::string& databasePath, const std::string& sql,
                                  const std::vector<std::string>& values, Read read) {
    sqlite3* db = nullptr;
    std::optional<T> found;
    // Opened read-only, a missing database is not created: the open fails and the answer is
    // nothing.
    if (sqlite3_open_v2(databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            for (size_t i = 0; i < values.size(); ++i) {
                // SQLite numbers its parameters from 1, so values[0] goes to the first question
                // mark. Each value is bound as text.
                sqlite3_bind_text(statement, static_cast<int>(i + 1), values[i].c_str(), -1, SQLITE_TRANSIENT);
            }
            // The null check also protects the text reader, since a std::string cannot be built
            // from a null pointer.
            if (sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_type(statement, 0) != SQLITE_NULL) {
                found = read(statement);
            }
        }
        // The statement has to go before the connection, which sqlite3_close would otherwise
        // refuse to close. Finalizing a null statement, left by a failed prepare, does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return found;
}

// The first column of the first row, as text.
std::optional<std::string> storedColumn(const std::string& databasePath, const std::string& sql,
                                        const std::vector<std::string>& values) {
    return firstStoredValue<std::string>(databasePath, sql, values, [](sqlite3_stmt* statement) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    });
}

}  // namespace

std::optional<long long> storedNumber(const std::string& databasePath, const std::string& sql,
                                      const std::vector<std::string>& values) {
    return firstStoredValue<long long>(databasePath, sql, values, [](sqlite3_stmt* statement) {
        return static_cast<long long>(sqlite3_column_int64(statement, 0));
    });
}

void OnlineFixture::SetUp() {
    GameFixture::SetUp();
    // Taken once only, before any launch has changed the path.
    if (programWritablePath().empty()) programWritablePath() = engine::FileUtils::getInstance().getWritablePath();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // For example online-SocialSignInTest-LogoutRevokesTheTokenAndACancelledSignInChangesNothing/.
    // It is emptied here and not in TearDown, so a test's files can still be looked at after it
    // ends.
    scratch = programWritablePath() + "online-" + test->test_suite_name() + "-" + test->name() + "/";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);

    // The server on the game's shipped development account, serving the game's own content.
    engine::Settings& settings = engine::Settings::getInstance();
    const std::string key = settings.getString("backend_api_key");
    const std::string secret = settings.getString("backend_api_secret");
    ASSERT_FALSE(key.empty());
    ASSERT_FALSE(secret.empty());
    const std::string serverDir = freshDir("server");
    // The folder and file name must stay the same as in database(), or the tests would query
    // another file.
    nlohmann::json serverSettings = keloserver::testing::baseSettings("sqlite:" + serverDir + "kelotile-server.db", serverDir);
    serverSettings["api_key"] = key;
    serverSettings["api_secret"] = secret;
    serverSettings["content_file"] = std::string(KELO_ASSET_DIR) + "/mapObjects.json";
    // Its identity provider for the game's app id, as ./play starts it.
    serverSettings["identity"] = {{"app_id", settings.getString("social_app_id")},
                                  {"app_secret", "online-test-app-secret-000000001"}};
    const nlohmann::json tls = serverTls(freshDir("tls"));
    // Must be set before serverUrl() is called below, which chooses its scheme and host by it.
    secure = !tls.is_null();
    if (secure) serverSettings["tls"] = tls;
    server = std::make_unique<keloserver::testing::ServerProcess>(serverSettings, serverDir);
    ASSERT_TRUE(server->start());
    // The port is known only after the start. Written back into the settings, it makes a later
    // restartServer() listen there again, where the game still looks.
    server->settings()["listen"] = "127.0.0.1:" + std::to_string(server->port());

    // The game finds the server where it listens, and is a device of this test's own.
    settings.set("backend_url", serverUrl());
    settings.set("social_provider_url",
                 (secure ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(server->port()));
    settings.set(sdk::backend::kDeviceIdSetting, std::string("device-") + test->name());
    host.connected = true;
    sdk::backend::WebSocketConnection::install();
}

void OnlineFixture::TearDown() {
    GSHelper::resetInstance();
    scores::SeedBook::resetInstance();
    sdk::backend::setConnectionFactory({});
    server.reset();
    // The path goes back before the content is reloaded, so the reload does not read from this
    // test's folder.
    engine::FileUtils::getInstance().setWritablePath(programWritablePath());
    Player::getInstance()->replaceRecord(Player());
    ContentStore::reload();
    GameFixture::TearDown();
}

// Goes through the text of the column, so a value that does not begin with a number makes
// std::stoll throw, where the free function of this name would give 0.
std::optional<long long> OnlineFixture::storedNumber(const std::string& databasePath, const std::string& sql,
                                                    const std::vector<std::string>& values) {
    const std::optional<std::string> text = storedColumn(databasePath, sql, values);
    if (!text) return std::nullopt;
    return std::stoll(*text);
}

std::optional<std::string> OnlineFixture::storedText(const std::string& databasePath, const std::string& sql,
                                                     const std::vector<std::string>& values) {
    return storedColumn(databasePath, sql, values);
}

bool OnlineFixture::restartServer() { return server->start(); }

nlohmann::json OnlineFixture::serverTls(const std::string&) { return nullptr; }

std::string OnlineFixture::serverUrl() const {
    return (secure ? "wss://localhost:" : "ws://127.0.0.1:") + std::to_string(server->port()) + "/ws";
}

// A second call with the same name erases what the first folder held, so a test that launches a
// device again keeps the returned path. The closing slash lets callers append a file name
// directly.
std::string OnlineFixture::freshDir(const std::string& name) const {
    const std::string dir = scratch + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void OnlineFixture::launch(const std::string& dataDir) {
    // What ending the process would end: the session, the scenes, the record in memory.
    GSHelper::resetInstance();
    scores::SeedBook::resetInstance();
    scores::ResultReports::resetInstance();
    engine::Director::getInstance()->reset();
    // Has to come before the player record and the content are loaded, so that both come from
    // dataDir.
    engine::FileUtils::getInstance().setWritablePath(dataDir);
    Player::getInstance()->replaceRecord(std::move(*Player::load()));
    ContentStore::reload();
    GameApp app(1);
    app.launch();
}

// The condition is tested before the deadline, so one that already holds costs no frame and one
// met by the last frame still counts. With 2 ms slept per frame, ten seconds allow at most about
// 5000 frames, some 83 seconds of game time.
bool OnlineFixture::pumpUntil(const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool OnlineFixture::winFirstLevelLocally() {
    GameLevel* first = ContentStore::current().findLevel(1, 1);
    if (!first || !open(first)) return false;
    runtime.step(0.5);
    if (!winOnScreen()) return false;
    // Waits for a score above 0, as the entry may be missing at first. This covers the local
    // record only: whether the server confirmed the level is for the test to check.
    return pumpUntil([] {
        const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(1, 1);
        return entry && entry->score > 0;
    });
}

bool OnlineFixture::launchToEntrance(const std::string& dataDir) {
    launch(dataDir);
    return pumpUntil([] { return running<VoGameMenuScene>() != nullptr; });
}

}  // namespace onlinetest
