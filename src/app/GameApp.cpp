/*
 * Carries out the start-up sequence and pauses or resumes the frame loop. The launch works in
 * dependency order: the view is adapted first because the art folder and content scale come from
 * it, the screen factories and preloaded files follow, and only then does the first scene run. The
 * comeback reminders are renewed at the end.
 */
#include "app/GameApp.h"

#include <memory>

#include "app/FirstScene.h"
#include "app/LeaderboardFetch.h"
#include "app/Preload.h"
#include "app/ResourceTiers.h"
#include "app/VoGameMenuScene.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "game/HelloWorld.h"
#include "services/LocalNotification.h"
#include "services/Localization.h"
#include "storage/rwfile.h"
#include "ui/Navigation.h"
#include "widgets/AppConstants.h"

namespace {
constexpr const char* kViewName = "KeloTileGame";
constexpr int kOneDay = 86400;
constexpr int kOneWeek = 604800;

// Cancelled and scheduled again at every start, so both count from the latest start.
void scheduleComebackReminders() {
    // The ids 1 and 2 link each cancel to its show below; a new reminder needs its own id in both
    // places.
    LocalNotification::cancel(1);
    LocalNotification::cancel(2);
    const std::string text = Localization::getInstance()->localize("NOTIFICATION_COMEBACK");
    LocalNotification::show(text, kOneDay, 1);
    LocalNotification::show(text, kOneWeek, 2);
}
engine::Scene* gameSceneFor(GameLevel* level) { return HelloWorld::createScene(level, 0); }

// The menus reach these screens through ui/Navigation.h (they sit above the menus).
void registerScreens() {
    navigation::setGameSceneFactory(&gameSceneFor);
    navigation::setEntranceFactory(&VoGameMenuScene::createScene);
    LeaderboardSource::install(&leaderboardfetch::fetch);
}
}  // namespace

std::string settingsFault() { return rwfile::scrambleKeyFault(); }

void nativeEntry() {
    engine::log("main: native entry");
    // Deliberately never deleted: the application object lives as long as the process.
    new GameApp();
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
