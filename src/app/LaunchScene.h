#pragma once
// The launch picture, full screen: what a player sees while the game starts.
#include "engine/Scene.h"

class LaunchScene : public engine::Scene {
public:
    static engine::Scene* createScene();

private:
    LaunchScene() = default;
};
