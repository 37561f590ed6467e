/*
 * Keeps one function pointer for each kind of screen and calls it when that screen is asked for.
 * The setters write and the create functions read through the same accessor, so both sides share
 * one slot. A slot that is still null leads to missing(), and the caller gets null instead of a
 * scene.
 */
#include "ui/Navigation.h"

#include "engine/Log.h"

namespace navigation {
namespace {
// Returns a reference so that a setter can assign to it. The static inside the function is ready
// at first use, whatever order the program's files are initialised in.
GameSceneFactory& gameFactory() {
    static GameSceneFactory factory = nullptr;
    return factory;
}
EntranceFactory& entranceFactory() {
    static EntranceFactory factory = nullptr;
    return factory;
}
DealtGameFactory& dealtFactory() {
    static DealtGameFactory factory = nullptr;
    return factory;
}
ReplayFactory& replayFactory() {
    static ReplayFactory factory = nullptr;
    return factory;
}

// Logs a screen asked for before the application registered it.
engine::Scene* missing(const char* what) {
    engine::log("navigation: no %s registered", what);
    return nullptr;
}
}  // namespace

// A later call replaces the earlier factory, and passing null empties the slot again.
void setGameSceneFactory(GameSceneFactory factory) { gameFactory() = factory; }
void setEntranceFactory(EntranceFactory factory) { entranceFactory() = factory; }
void setDealtGameFactory(DealtGameFactory factory) { dealtFactory() = factory; }
void setReplayFactory(ReplayFactory factory) { replayFactory() = factory; }

engine::Scene* createDealtGame(GameLevel* level, std::uint64_t seed) {
    // The slot is tested first because calling a null function pointer is undefined.
    return dealtFactory() ? dealtFactory()(level, seed) : missing("dealt game");
}

engine::Scene* createReplay(const std::string& board, const std::string& userId, const std::string& userName) {
    return replayFactory() ? replayFactory()(board, userId, userName) : missing("replay screen");
}

namespace {
// Normal and test play share this one factory and differ only in the flag passed on.
engine::Scene* gameScene(GameLevel* level, bool testPlay) {
    return gameFactory() ? gameFactory()(level, testPlay) : missing("game scene");
}
}  // namespace

engine::Scene* createGameScene(GameLevel* level) { return gameScene(level, false); }
engine::Scene* createTestPlay(GameLevel* level) { return gameScene(level, true); }

engine::Scene* createEntrance(bool facebookLoggedIn) {
    return entranceFactory() ? entranceFactory()(facebookLoggedIn) : missing("entrance");
}

}  // namespace navigation
