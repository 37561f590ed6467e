#include "app/GameApp.h"

#include <functional>
#include <memory>
#include <optional>

#include "app/FirstScene.h"
#include "app/FriendsFetch.h"
#include "app/LeaderboardFetch.h"
#include "app/Preload.h"
#include "app/ResourceTiers.h"
#include "app/VoGameMenuScene.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/HelloWorld.h"
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "services/LocalNotification.h"
#include "services/Localization.h"
#include "storage/rwfile.h"
#include "ui/Navigation.h"
#include "watch/ReplayScene.h"
#include "widgets/AppConstants.h"

namespace {
constexpr const char* kViewName = "KeloTileGame";
constexpr int kOneDay = 86400;
constexpr int kOneWeek = 604800;

// Cancelled and scheduled again at every start, so both count from the latest start.
void scheduleComebackReminders() {
    LocalNotification::cancel(1);
    LocalNotification::cancel(2);
    const std::string text = Localization::getInstance()->localize("NOTIFICATION_COMEBACK");
    LocalNotification::show(text, kOneDay, 1);
    LocalNotification::show(text, kOneWeek, 2);
}
// An attempt plays the server's seed when one came in time (it can rank); any other is dealt
// from the local stream. A test play never ranks, and takes no seed from the server.
std::function<std::uint64_t()> serverSeedOr(const GameLevel& level, std::function<std::uint64_t()> local) {
    return [map = level.mapId, id = level.levelId, local = std::move(local)] {
        if (const std::optional<scores::Deal> deal = scores::SeedBook::getInstance().take(map, id)) return deal->seed;
        return local ? local() : std::uint64_t{1};
    };
}

engine::Scene* gameSceneFor(GameLevel* level, bool testPlay) {
    GameApp* app = GameApp::current();
    GameOptions options = app ? app->gameOptions() : GameOptions::withSeed(1);
    if (!testPlay) options.seeds = serverSeedOr(*level, std::move(options.seeds));
    return HelloWorld::createScene(level, testPlay ? 1 : 0, std::move(options));
}

// Every try of a dealt game (the daily challenge's) is on the same deal.
engine::Scene* dealtGameFor(GameLevel* level, std::uint64_t seed) {
    GameApp* app = GameApp::current();
    GameOptions options = app ? app->gameOptions() : GameOptions();
    options.seeds = [seed] { return seed; };
    return HelloWorld::createScene(level, 0, std::move(options));
}

// The menus reach these screens through ui/Navigation.h (they sit above the menus).
void registerScreens() {
    navigation::setGameSceneFactory(&gameSceneFor);
    navigation::setEntranceFactory(&VoGameMenuScene::createScene);
    navigation::setDealtGameFactory(&dealtGameFor);
    navigation::setReplayFactory(&ReplayScene::createScene);
    LeaderboardSource::install([](const std::string& shortCode, LeaderboardSource::Reply reply) {
        leaderboardfetch::fetch(shortCode, std::move(reply));
    });
    friendsfetch::install();
    // Results not answered yet go again at every sign-in.
    scores::ResultReports::listenForSignIns();
}
}  // namespace

std::string settingsFault() { return rwfile::scrambleKeyFault(); }

void nativeEntry(std::uint64_t sessionSeed) {
    engine::log("main: native entry");
    // Deliberately never deleted: the application object lives as long as the process.
    new GameApp(sessionSeed);
}

namespace {
GameApp*& currentApp() {
    static GameApp* app = nullptr;
    return app;
}
}  // namespace

GameApp::GameApp(std::uint64_t sessionSeed) : seedState_(sessionSeed) { currentApp() = this; }

GameApp::~GameApp() {
    if (currentApp() == this) currentApp() = nullptr;
}

GameApp* GameApp::current() { return currentApp(); }

std::uint64_t GameApp::nextSeed() {
    // SplitMix64: consecutive states give well-mixed, distinct seeds.
    seedState_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = seedState_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

GameOptions GameApp::gameOptions() {
    GameOptions options;
    options.seeds = [this] { return nextSeed(); };
    options.attemptFinished = [this](const GameSnapshot& result) { lastAttempt_ = std::make_unique<GameSnapshot>(result); };
    return options;
}

void GameApp::configureSurface(engine::SurfaceAttributes& attributes) {
    attributes = engine::SurfaceAttributes{8, 8, 8, 8, 24, 8};
}

bool GameApp::launch() {
    engine::Director* director = engine::Director::getInstance();
    // A view that is already set is kept, and only a missing one is created, so the lines below
    // can rely on having one.
    if (!director->getView()) director->setView(std::make_unique<engine::View>(kViewName, kDesignSize));
    const ScreenAdaptation adaptation = adaptViewToScreen(*director->getView());
    // The search paths must be set before preloadFiles, which names its sheets relative to them.
    engine::FileUtils::getInstance().setSearchPaths({adaptation.tier->directory, "res/"});
    director->setContentScaleFactor(adaptation.contentScale);

    // Installed before the first scene runs, so that no menu can ask for a game or entrance scene
    // while its factory is still unset.
    registerScreens();
    pre::preloadFiles();
    director->runWithScene(createFirstScene());
    director->setDepthTest(false);
    scheduleComebackReminders();
    return true;
}

void GameApp::enterBackground() { engine::Director::getInstance()->stopAnimation(); }

void GameApp::enterForeground() { engine::Director::getInstance()->startAnimation(); }
