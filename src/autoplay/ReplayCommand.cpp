/*
 * Plays one recorded session on the game with no display and prints its outcome as a single line
 * of JSON. The recording is loaded first; then the save files, language, random seed and clock are
 * set from its header, and only after that is the game launched, so it starts on the recorded
 * state. The result is read from the live game objects before the director is reset.
 */
#include "autoplay/ReplayCommand.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "autoplay/Replay.h"
#include "content/ZoFileUtils.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/UserDefaults.h"
#include "engine/headless/Runtime.h"
#include "game/HelloWorld.h"
#include "player/PlayerClock.h"
#include "sdk/analytics/Analytics.h"
#include "storage/FileOperation.h"

namespace autoplay {
namespace {

// Launches the game headless on a screen of the given size, with no drawing. A replay is not a
// player's session: nothing of it reaches analytics.
void launchHeadless(engine::Size frame, std::uint64_t seed) {
    sdk::Analytics::setInstance(nullptr);
    nativeEntry(seed);
    engine::Director* director = engine::Director::getInstance();
    director->setView(std::make_unique<engine::View>("headless", frame));
    director->setRenderer(nullptr);
    engine::Application::getInstance()->launch();
    director->mainLoop(0);
}

nlohmann::json snapshotJson(const GameSnapshot& s) {
    // Sixteen hex digits for 64 bits plus the terminating zero make 17. The padding keeps the
    // width fixed: a hash of 255 prints as 00000000000000ff. It goes out as text because many JSON
    // readers hold numbers as doubles, which are exact only up to 2^53.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(s.boardHash));
    return {{"level", std::to_string(s.mapId) + "_" + std::to_string(s.levelId)},
            {"score", s.score}, {"stars", s.stars}, {"won", s.won}, {"ended", s.ended}, {"boardHash", hash}};
}

// Looks only at the direct children of the running scene. The result is null when there is no
// scene or none of them is a HelloWorld, so callers must check it.
HelloWorld* runningGame() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<HelloWorld*>(child)) return game;
    }
    return nullptr;
}

}  // namespace

int runReplayCommand(const std::string& path, std::ostream& out, std::ostream& errors) {
    std::string error;
    const auto recording = replay::load(path, error);
    // Leaves before the save files below are replaced or removed.
    if (!recording) {
        errors << "kelotile: " << path << ": " << error << "\n";
        return 2;
    }
    const replay::Header& header = recording->header;
    // The session starts from the files it was recorded with, each where the game keeps it; a
    // file it did not have must not be there either.
    const std::string dir = engine::FileUtils::getInstance().getWritablePath();
    const std::pair<std::string, const std::string*> files[] = {
        {FileOperation::fullPath(ZoFileUtils::kPlayerFileName), &header.playerFile},
        {dir + engine::UserDefaults::kFileName, &header.userDefaults}};
    for (const auto& [path, content] : files) {
        if (content->empty()) {
            std::remove(path.c_str());
        } else {
            engine::FileUtils::writeFileAtomically(path, *content);
        }
    }
    engine::UserDefaults::getInstance().reset();
    engine::Device::setCurrentLanguage(engine::Device::languageFromCode(header.language));
    engine::seedRandom(header.seed);
    const std::int64_t clockStart = header.clockStart;
    // Game time follows the director's running total, not the wall clock, and the cast drops
    // fractions: a start of 1000 with 2.9 elapsed reads 1002. The start is captured by value, so
    // the function does not depend on the recording.
    playerclock::setNowFunction([clockStart] {
        return clockStart + static_cast<std::int64_t>(engine::Director::getInstance()->getTotalTime());
    });
    launchHeadless({static_cast<float>(header.width), static_cast<float>(header.height)}, header.seed);
    replay::play(*recording);
    const HelloWorld* game = runningGame();
    const GameApp* app = GameApp::current();
    const GameSnapshot* last = app ? app->lastAttempt() : nullptr;
    // A game still on screen wins, then the app's last attempt, then a default snapshot; the exit
    // code is 0 in all three cases.
    out << snapshotJson(game ? game->snapshot() : last ? *last : GameSnapshot()).dump() << "\n";
    engine::Director::getInstance()->reset();
    return 0;
}

}  // namespace autoplay
