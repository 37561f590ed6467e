#include "OnlineFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "content/ContentStore.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "sdk/backend/Connection.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace onlinetest {
namespace {

std::string& programWritablePath() {
    static std::string path;
    return path;
}

}  // namespace

void OnlineFixture::SetUp() {
    GameFixture::SetUp();
    if (programWritablePath().empty()) programWritablePath() = engine::FileUtils::getInstance().getWritablePath();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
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
    nlohmann::json serverSettings = keloserver::testing::baseSettings("sqlite:" + serverDir + "kelotile-server.db", serverDir);
    serverSettings["api_key"] = key;
    serverSettings["api_secret"] = secret;
    serverSettings["content_file"] = std::string(KELO_ASSET_DIR) + "/mapObjects.json";
    server = std::make_unique<keloserver::testing::ServerProcess>(serverSettings, serverDir);
    ASSERT_TRUE(server->start());
    server->settings()["listen"] = "127.0.0.1:" + std::to_string(server->port());

    // The game finds the server where it listens, and is a device of this test's own.
    settings.set("backend_url", serverUrl());
    settings.set(sdk::backend::kDeviceIdSetting, std::string("device-") + test->name());
    host.connected = true;
    sdk::backend::WebSocketConnection::install();
}

void OnlineFixture::TearDown() {
    GSHelper::resetInstance();
    sdk::backend::setConnectionFactory({});
    server.reset();
    engine::FileUtils::getInstance().setWritablePath(programWritablePath());
    Player::getInstance()->gameInfo = std::make_unique<PlayerGameInfo>();
    Player::getInstance()->profileInfo = std::make_unique<PlayerProfileInfo>();
    Player::getInstance()->timeInfo = std::make_unique<PlayerTimeInfo>();
    ContentStore::reload();
    GameFixture::TearDown();
}

bool OnlineFixture::restartServer() { return server->start(); }

std::string OnlineFixture::serverUrl() const { return "ws://127.0.0.1:" + std::to_string(server->port()) + "/ws"; }

std::string OnlineFixture::freshDir(const std::string& name) const {
    const std::string dir = scratch + name + "/";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void OnlineFixture::launch(const std::string& dataDir) {
    // What ending the process would end: the session, the scenes, the record in memory.
    GSHelper::resetInstance();
    engine::Director::getInstance()->reset();
    engine::FileUtils::getInstance().setWritablePath(dataDir);
    std::unique_ptr<Player> stored = Player::load();
    Player* player = Player::getInstance();
    player->gameInfo = std::move(stored->gameInfo);
    player->profileInfo = std::move(stored->profileInfo);
    player->timeInfo = std::move(stored->timeInfo);
    ContentStore::reload();
    GameApp app;
    app.launch();
}

bool OnlineFixture::pumpUntil(const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool OnlineFixture::launchToEntrance(const std::string& dataDir) {
    launch(dataDir);
    return pumpUntil([] { return running<VoGameMenuScene>() != nullptr; });
}

}  // namespace onlinetest
