#include "app/FirstScene.h"

#include <functional>
#include <map>

#include "app/LaunchScene.h"

namespace {
const std::map<std::string, std::function<engine::Scene*()>>& catalog() {
    static const std::map<std::string, std::function<engine::Scene*()>> scenes = {
        {"launch", [] { return LaunchScene::createScene(); }},
    };
    return scenes;
}
}  // namespace

engine::Scene* createFirstScene() { return LaunchScene::createScene(); }

engine::Scene* createSceneNamed(const std::string& name) {
    const auto found = catalog().find(name);
    return found == catalog().end() ? nullptr : found->second();
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : catalog()) names.push_back(name);
    return names;
}
