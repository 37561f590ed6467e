#include "app/FirstScene.h"

#include <cstdio>
#include <functional>
#include <map>

#include "app/LaunchScene.h"
#include "app/SplashScreen.h"
#include "app/VoGameMenuScene.h"
#include "content/ContentStore.h"
#include "engine/Log.h"
#include "game/HelloWorld.h"
#include "ui/LevelMenuScene.h"

namespace {
const std::map<std::string, std::function<engine::Scene*()>>& catalog() {
    static const std::map<std::string, std::function<engine::Scene*()>> scenes = {
        {"launch", [] { return LaunchScene::createScene(); }},
        {"menu", [] { return LevelMenuScene::createScene(); }},
        {"splash", [] { return SplashScreen::createScene(); }},
        {"entrance", [] { return VoGameMenuScene::createScene(false); }},
    };
    return scenes;
}

// "game:M_L" opens level L of map M.
engine::Scene* gameSceneNamed(const std::string& name) {
    int mapId = 0, levelId = 0;
    if (std::sscanf(name.c_str(), "game:%d_%d", &mapId, &levelId) != 2) return nullptr;
    GameLevel* level = ContentStore::current().findLevel(mapId, levelId);
    if (!level) {
        engine::log("scenes: no level %d_%d in the content", mapId, levelId);
        return nullptr;
    }
    return HelloWorld::createScene(level, 0);
}
}  // namespace

engine::Scene* createFirstScene() { return SplashScreen::createScene(); }

engine::Scene* createSceneNamed(const std::string& name) {
    if (name.rfind("game:", 0) == 0) return gameSceneNamed(name);
    const auto found = catalog().find(name);
    return found == catalog().end() ? nullptr : found->second();
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : catalog()) names.push_back(name);
    names.push_back("game:M_L");
    return names;
}
