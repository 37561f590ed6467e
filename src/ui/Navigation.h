#pragma once
// Screens the menus lead to but cannot name themselves: the game scene and the entrance sit
// above this folder (they use its widgets), so the application registers how to build them at
// launch. Until then, asking for one logs and gives nothing.
#include <cstdint>
#include <string>

class GameLevel;
namespace engine {
class Scene;
}

namespace navigation {

// testPlay: the level designer's test play, which records nothing and returns to the designer.
using GameSceneFactory = engine::Scene* (*)(GameLevel* level, bool testPlay);
using EntranceFactory = engine::Scene* (*)(bool facebookLoggedIn);
// A game dealt from a seed given (the daily challenge's), every try of it on the same deal.
using DealtGameFactory = engine::Scene* (*)(GameLevel* level, std::uint64_t seed);
// The screen that plays back a board row's attempt (row's board short code, player id, name).
using ReplayFactory = engine::Scene* (*)(const std::string& board, const std::string& userId, const std::string& userName);

void setGameSceneFactory(GameSceneFactory factory);
void setEntranceFactory(EntranceFactory factory);
void setDealtGameFactory(DealtGameFactory factory);
void setReplayFactory(ReplayFactory factory);

engine::Scene* createGameScene(GameLevel* level);
engine::Scene* createDealtGame(GameLevel* level, std::uint64_t seed);
engine::Scene* createReplay(const std::string& board, const std::string& userId, const std::string& userName);
engine::Scene* createTestPlay(GameLevel* level);
engine::Scene* createEntrance(bool facebookLoggedIn);

}  // namespace navigation
