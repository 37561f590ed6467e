#pragma once
// The scene the launch sequence opens, and the named screens tools can open directly
// (screenshots, smoke runs, the bot).
#include <string>
#include <vector>

namespace engine {
class Scene;
}

engine::Scene* createFirstScene();

// Nothing for an unknown name.
engine::Scene* createSceneNamed(const std::string& name);
std::vector<std::string> sceneNames();
