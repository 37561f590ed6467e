#include "ui/Navigation.h"

#include "engine/Log.h"

namespace navigation {
namespace {
GameSceneFactory& gameFactory() {
    static GameSceneFactory factory = nullptr;
    return factory;
}
EntranceFactory& entranceFactory() {
    static EntranceFactory factory = nullptr;
    return factory;
}
}  // namespace

void setGameSceneFactory(GameSceneFactory factory) { gameFactory() = factory; }
void setEntranceFactory(EntranceFactory factory) { entranceFactory() = factory; }

namespace {
engine::Scene* gameScene(GameLevel* level, bool testPlay) {
    if (!gameFactory()) {
        engine::log("navigation: no game scene registered");
        return nullptr;
    }
    return gameFactory()(level, testPlay);
}
}  // namespace

engine::Scene* createGameScene(GameLevel* level) { return gameScene(level, false); }
engine::Scene* createTestPlay(GameLevel* level) { return gameScene(level, true); }

engine::Scene* createEntrance(bool facebookLoggedIn) {
    if (!entranceFactory()) {
        engine::log("navigation: no entrance registered");
        return nullptr;
    }
    return entranceFactory()(facebookLoggedIn);
}

}  // namespace navigation
