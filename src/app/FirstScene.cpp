/*
 * Turns a text name into a scene. Two static tables hold functions rather than scenes, so listing
 * names builds nothing and only the chosen entry runs. A name is looked up whole in the first
 * table; failing that, it is matched against the second table's prefixes and the rest is read as
 * map and level numbers, for which the content must hold a level.
 */
#include "app/FirstScene.h"

#include <cstdio>
#include <functional>
#include <map>

#include "app/LaunchScene.h"
#include "app/SceneStates.h"
#include "app/SplashScreen.h"
#include "app/VoGameMenuScene.h"
#include "content/ContentStore.h"
#include "engine/Log.h"
#include "ui/Navigation.h"
#include "ui/LevelMenuScene.h"

namespace {
const std::map<std::string, std::function<engine::Scene*()>>& catalog() {
    static const std::map<std::string, std::function<engine::Scene*()>> scenes = {
        {"launch", [] { return LaunchScene::createScene(); }},
        {"menu", [] { return LevelMenuScene::createScene(); }},
        {"splash", [] { return SplashScreen::createScene(); }},
        {"entrance", [] { return VoGameMenuScene::createScene(false); }},
        {"credits", [] { return scenestates::menuWithCredits(); }},
        {"settings", [] { return scenestates::menuWithSettings(); }},
        {"daily", [] { return scenestates::menuWithDailyChallenge(); }},
        {"nolives", [] { return scenestates::menuWithoutLives(); }},
        {"loginfailed", [] { return scenestates::entranceAfterFailedLogin(); }},
    };
    return scenes;
}

// Scenes of one level, named "<prefix>M_L" for level L of map M.
const std::map<std::string, engine::Scene* (*)(GameLevel*)>& levelCatalog() {
    static const std::map<std::string, engine::Scene* (*)(GameLevel*)> scenes = {
        {"game:", [](GameLevel* level) { return navigation::createGameScene(level); }},
        {"details:", &scenestates::menuWithDetails},
        {"leaderboard:", &scenestates::menuWithLeaderboard},
        {"leaderboard-sample:", &scenestates::menuWithSampleLeaderboard},
        {"daily-sample:", &scenestates::menuWithSampleDailyChallenge},
        {"fail:", &scenestates::levelFailed},
        {"leave:", &scenestates::levelWithLeaveQuestion},
        {"refill:", &scenestates::levelFailedWithRefill},
        {"win:", &scenestates::levelWon},
        {"replay:", &scenestates::replayOfTheBotsWin},
    };
    return scenes;
}

// For "win:3_12" the prefix "win:" matches, the rest gives map 3 and level 12, and the level found
// goes to the maker. Null comes back for an unmatched prefix, for numbers that do not parse and
// for a level the content lacks; only the last is logged here.
engine::Scene* levelSceneNamed(const std::string& name) {
    for (const auto& [prefix, make] : levelCatalog()) {
        // The match counts only at position 0. The closing colon keeps "leaderboard:" from taking
        // "leaderboard-sample:3_12".
        if (name.rfind(prefix, 0) != 0) continue;
        int mapId = 0, levelId = 0;
        if (std::sscanf(name.c_str() + prefix.size(), "%d_%d", &mapId, &levelId) != 2) return nullptr;
        GameLevel* level = ContentStore::current().findLevel(mapId, levelId);
        if (!level) {
            engine::log("scenes: no level %d_%d in the content", mapId, levelId);
            return nullptr;
        }
        return make(level);
    }
    return nullptr;
}
}  // namespace

engine::Scene* createFirstScene() { return SplashScreen::createScene(); }

engine::Scene* createSceneNamed(const std::string& name) {
    const auto found = catalog().find(name);
    return found == catalog().end() ? levelSceneNamed(name) : found->second();
}

// The level entries are patterns: "game:M_L" itself makes no scene until M and L are replaced with
// numbers. Each group comes out sorted, since std::map iterates in key order.
std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : catalog()) names.push_back(name);
    for (const auto& [prefix, make] : levelCatalog()) names.push_back(prefix + "M_L");
    return names;
}
