#pragma once
// Screens the menus lead to but cannot name themselves: the game scene and the entrance sit
// above this folder (they use its widgets), so the application registers how to build them at
// launch. Until then, asking for one logs and gives nothing.
#include <string>

class GameLevel;
namespace engine {
class Scene;
}

namespace navigation {

// testPlay: the level designer's test play, which records nothing and returns to the designer.
using GameSceneFactory = engine::Scene* (*)(GameLevel* level, bool testPlay);
using EntranceFactory = engine::Scene* (*)(bool facebookLoggedIn);

void setGameSceneFactory(GameSceneFactory factory);
void setEntranceFactory(EntranceFactory factory);

engine::Scene* createGameScene(GameLevel* level);
engine::Scene* createTestPlay(GameLevel* level);
engine::Scene* createEntrance(bool facebookLoggedIn);

}  // namespace navigation
