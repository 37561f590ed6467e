/*
 * Turns a command line's request into a headless session and prints its outcome as JSON. The
 * autoplay command gets its level from the stream or from the content store and hands it to
 * playGames(). The replay command first restores the recorded files, language, seed and clock,
 * then launches, plays the recording and prints a snapshot of the game. Bad input is reported on
 * the error stream with code 2; a session that ran to its end resets the director and gives 0.
 */
#include "autoplay/Commands.h"

#include <cstdio>
#include <istream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/GameApp.h"
#include "autoplay/Autoplay.h"
#include "autoplay/Replay.h"
#include "content/ContentRules.h"
#include "content/ContentStore.h"
#include "content/ZoFileUtils.h"
#include "engine/BoundedJson.h"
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
#include "widgets/AppConstants.h"

namespace autoplay {
namespace {

// 1048576 bytes. A text of exactly this size is still accepted.
constexpr std::size_t kMostLevelBytes = 1 << 20;

// Launches the game headless on a screen of the given size, with no drawing. A tool's games are
// not a player's: nothing of them reaches analytics.
void launchHeadless(engine::Size frame) {
    // Comes before the launch, so that events logged during start-up are not sent either.
    sdk::Analytics::setInstance(nullptr);
    nativeEntry();
    engine::Director* director = engine::Director::getInstance();
    director->setView(std::make_unique<engine::View>("headless", frame));
    director->setRenderer(nullptr);
    engine::Application::getInstance()->launch();
    // One frame of zero length: the launch is processed without moving the director's clock.
    director->mainLoop(0);
}

nlohmann::json snapshotJson(const GameSnapshot& s) {
    // Sixteen hex digits and the terminator. The hash is written as text because many JSON readers
    // keep numbers as doubles, which are exact only up to 2^53. A hash of 255 becomes
    // 00000000000000ff.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(s.boardHash));
    return {{"level", std::to_string(s.mapId) + "_" + std::to_string(s.levelId)},
            {"score", s.score}, {"stars", s.stars}, {"won", s.won}, {"ended", s.ended}, {"boardHash", hash}};
}

// At most `limit` bytes of the stream; more than that is not a level anyone wrote.
std::string readBounded(std::istream& in, std::size_t limit) {
    // The one extra byte tells a text that just fits from one that is too long: with a limit of 4,
    // "abcde" comes back as 5 bytes and the caller can refuse it.
    std::string text(limit + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short input sets the stream's fail state, yet gcount() still gives the bytes that arrived,
    // so the text is cut to those.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

// A level's JSON text judged by the game's content rules; null and the reason when it cannot be
// played.
std::unique_ptr<GameLevel> levelFromText(const std::string& text, std::string& fault) {
    if (text.size() > kMostLevelBytes) {
        fault = "more than " + std::to_string(kMostLevelBytes) + " bytes";
        return nullptr;
    }
    const nlohmann::json parsed = engine::parseBoundedJson(text, "standard input");
    if (parsed.is_discarded()) {
        fault = "it is not JSON, or nests too deep";
        return nullptr;
    }
    // An empty fault means that the rules accept the level, so the checks before this one must
    // fill in a reason whenever they return null.
    fault = contentrules::levelFault(parsed);
    if (!fault.empty()) return nullptr;
    // Building the level may still throw on data that passed the rules; that becomes a fault like
    // the others and does not end the program.
    try {
        return std::make_unique<GameLevel>(parsed);
    } catch (const std::exception& error) {
        fault = error.what();
        return nullptr;
    }
}

// Null when the scene now running is not a game, for example after the player has left the level.
HelloWorld* runningGame() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<HelloWorld*>(child)) return game;
    }
    return nullptr;
}
}  // namespace

int runAutoplayCommand(const std::string& levelLabel, int games, std::uint64_t seed, bool human, std::istream& in,
                       std::ostream& out, std::ostream& errors) {
    // Owns a level read from the stream for the whole command, as the games work on a plain
    // pointer to it. It stays null for a level from the content.
    std::unique_ptr<GameLevel> given;
    int mapId = 0, levelId = 0;
    if (levelLabel == "-") {
        std::string fault;
        // Read and judged before anything is launched, so a refused level costs no start-up.
        given = levelFromText(readBounded(in, kMostLevelBytes), fault);
        if (!given) {
            errors << "kelotile: the level on standard input cannot be played: " << fault << "\n";
            return 2;
        }
    } else if (std::sscanf(levelLabel.c_str(), "%d_%d", &mapId, &levelId) != 2) {
        errors << "kelotile: --autoplay wants a level as M_L, for example 2_1, or - for a level's JSON on standard input\n";
        return 2;
    }
    launchHeadless(kDesignSize);
    // The store is asked only after the launch. Its level is borrowed and must not be deleted
    // here.
    GameLevel* level = given ? given.get() : ContentStore::current().findLevel(mapId, levelId);
    if (!level) {
        errors << "kelotile: the content has no level " << levelLabel << "\n";
        return 2;
    }
    Options options;
    options.games = games;
    options.seed = seed;
    options.player = human ? PlayerModel::HUMAN : PlayerModel::GREEDY;
    playGames(level, options, out);
    // The reset comes while `given` still holds the level, since the last game's scene was built
    // on it.
    engine::Director::getInstance()->reset();
    return 0;
}

int runReplayCommand(const std::string& path, std::ostream& out, std::ostream& errors) {
    std::string error;
    const auto recording = replay::load(path, error);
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
        // An empty string in the header stands for a file that did not exist, so a leftover one is
        // deleted. Inside this loop `path` is the game's file and hides the recording's path.
        if (content->empty()) {
            std::remove(path.c_str());
        } else {
            engine::FileUtils::writeFileAtomically(path, *content);
        }
    }
    // Comes after the files are written, so that settings read from now on can come from the
    // recorded file. Language, seed and clock follow, and the launch is last because start-up may
    // already use them.
    engine::UserDefaults::getInstance().reset();
    engine::Device::setCurrentLanguage(engine::Device::languageFromCode(header.language));
    engine::seedRandom(header.seed);
    const std::int64_t clockStart = header.clockStart;
    // The player's clock follows the director's and not the machine's, so waiting times come out
    // as recorded. From a start of 1000, a total time of 2.9 s gives 1002. The start is captured
    // by value because the function outlives this call.
    playerclock::setNowFunction([clockStart] {
        return clockStart + static_cast<std::int64_t>(engine::Director::getInstance()->getTotalTime());
    });
    launchHeadless({static_cast<float>(header.width), static_cast<float>(header.height)});
    replay::play(*recording);
    const HelloWorld* game = runningGame();
    // A recording may end after the level was left; the snapshot kept from the last game is then
    // printed instead.
    out << snapshotJson(game ? game->snapshot() : HelloWorld::lastSnapshot()).dump() << "\n";
    engine::Director::getInstance()->reset();
    return 0;
}

}  // namespace autoplay
