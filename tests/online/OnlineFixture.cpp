#include "OnlineFixture.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/GameApp.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "content/ContentStore.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "sdk/backend/Connection.h"
#include "sdk/desktop/backend/WebSocketConnection.h"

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

    server = std::make_unique<ServerProcess>(freshDir("server"));
    ASSERT_TRUE(server->start()) << server->failure();

    // The shipped development account, the server found where it listens, and a device of this
    // test's own.
    engine::Settings& settings = engine::Settings::getInstance();
    ASSERT_FALSE(settings.getString("backend_api_key").empty());
    ASSERT_FALSE(settings.getString("backend_api_secret").empty());
    settings.set("backend_url", server->url());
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
