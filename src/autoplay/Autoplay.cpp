#include "autoplay/Autoplay.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "autoplay/BoardBot.h"
#include "autoplay/HumanModel.h"
#include "content/convertenum.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "game/HelloWorld.h"
#include "player/Player.h"

namespace autoplay {
namespace {
using engine::Director;
using engine::Vec2;

HelloWorld* gameLayerOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* layer = dynamic_cast<HelloWorld*>(child)) return layer;
    }
    return nullptr;
}

// The board waits for a finger: no selection, tiles touchable again after the last move.
bool boardIsReady(const HelloWorld& game) {
    if (!game.inputEnabled || game.endGameShown || !game.tileManager) return false;
    if (!game.tileManager->activeTiles.empty()) return false;
    const board::Grid grid = game.tileManager->grid();
    return std::find(grid.locked.begin(), grid.locked.end(), false) != grid.locked.end();
}

// What the missions shown still want, from the scene's record.
bot::Goals goalsOf(const HelloWorld& game) {
    bot::Goals goals;
    const LevelProgress& progress = game.progress;
    for (size_t k = 0; k < progress.collected.size(); ++k) {
        const GameMission* mission = game.level->missionList[k];
        const int remaining = mission->missionCount - progress.collected[k];
        if (remaining <= 0) continue;
        if (mission->missionType == gameMissionType::COLLECT_SHAPE) {
            goals.figures.push_back({convertenum::getMissionObjectClass(mission->missionObject), remaining});
        } else {
            goals.foods.push_back({convertenum::getDynamicObjectClass(mission->missionObject), remaining});
        }
    }
    return goals;
}

// The bot's finger on the headless runtime: it lets frames pass and drags over board cells.
class Finger {
public:
    explicit Finger(const Options& options) : options_(options) {}

    void frame() { Director::getInstance()->mainLoop(static_cast<float>(options_.frameSeconds)); }

    void waitFor(double seconds) {
        for (double t = 0; t < seconds; t += options_.frameSeconds) frame();
    }

    // Drags over the walk's cells, a few points per cell step, one frame after each event.
    void drag(HelloWorld& game, const std::vector<int>& walk) {
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        auto centre = [&game](int index) {
            const TileNode* tile = game.tileManager->allTiles[static_cast<size_t>(index)];
            return tile->getParent()->convertToWorldSpace(tile->getPosition());
        };
        Vec2 at = centre(walk.front());
        dispatcher->dispatchTouchBegan(at);
        frame();
        for (size_t i = 1; i < walk.size() && game.tileManager; ++i) {
            const Vec2 to = centre(walk[i]);
            for (int k = 1; k <= 3; ++k) {
                dispatcher->dispatchTouchMoved(at + (to - at) * (static_cast<float>(k) / 3));
                frame();
                if (!game.tileManager) return;
            }
            at = to;
        }
        dispatcher->dispatchTouchEnded(at);
    }

private:
    const Options& options_;
};
}  // namespace

GameResult playOneGame(GameLevel* level, std::uint64_t seed, const Options& options) {
    Director* director = Director::getInstance();
    Player* player = Player::getInstance();
    // The bot measures levels, not lives: every game starts with a life to spend.
    if (player->gameInfo().lives < 1) player->addLife(1, false);
    engine::seedRandom(seed);
    engine::Scene* scene = HelloWorld::createScene(level, 0);
    director->replaceScene(scene);
    Finger finger(options);
    finger.frame();
    HelloWorld* game = gameLayerOf(scene);
    GameResult result;
    const double start = director->getTotalTime();
    unsigned salt = static_cast<unsigned>(seed);
    // Its own generator: the board's draws stay the engine's.
    bot::HumanModel human(seed * 0x9E3779B97F4A7C15ULL + 1, options.human);
    const bool greedy = options.player == PlayerModel::GREEDY;
    while (game && game->tileManager && !game->progress.ended) {
        const double elapsed = director->getTotalTime() - start;
        if (elapsed > options.maxSecondsPerGame) {
            result.timedOut = true;
            break;
        }
        if (!boardIsReady(*game)) {
            finger.frame();
            continue;
        }
        finger.waitFor(greedy ? options.thinkSeconds : human.thinkSeconds());
        if (!boardIsReady(*game)) continue;
        const std::vector<bot::Move> ranked = bot::rankMoves(game->tileManager->grid(), goalsOf(*game), ++salt);
        if (ranked.empty()) {
            finger.waitFor(0.5);
            continue;
        }
        const std::optional<bot::Move> move = greedy ? std::optional<bot::Move>(ranked.front()) : human.choose(ranked);
        if (!move) continue;  // every figure overlooked: another look after another think
        finger.drag(*game, move->walk);
        ++result.moves;
    }
    result.seconds = director->getTotalTime() - start;
    if (game) {
        const LevelProgress& progress = game->progress;
        result.won = progress.won && progress.ended;
        result.score = progress.score;
        result.stars = result.won ? progress.stars : 0;
        result.shapes = progress.shapesMade;
    }
    // The next game's scene replaces this one, which takes its board and timers with it.
    return result;
}

std::string toJson(const GameResult& r) {
    nlohmann::json line = {{"won", r.won},     {"stars", r.stars},   {"score", r.score},
                           {"moves", r.moves}, {"shapes", r.shapes}, {"seconds", r.seconds}};
    if (r.timedOut) line["timedOut"] = true;
    return line.dump();
}

int playGames(GameLevel* level, const Options& options, std::ostream& out) {
    int won = 0;
    long long stars = 0, score = 0;
    for (int g = 0; g < options.games; ++g) {
        const GameResult result = playOneGame(level, options.seed + static_cast<std::uint64_t>(g), options);
        // Flushed: the level editor follows the games through a pipe.
        out << toJson(result) << std::endl;
        won += result.won ? 1 : 0;
        stars += result.stars;
        score += result.score;
    }
    const double games = options.games > 0 ? options.games : 1;
    out << nlohmann::json{{"level", std::to_string(level->mapId) + "_" + std::to_string(level->levelId)},
                          {"player", options.player == PlayerModel::HUMAN ? "human" : "greedy"},
                          {"games", options.games},
                          {"winRate", won / games},
                          {"meanStars", static_cast<double>(stars) / games},
                          {"meanScore", static_cast<double>(score) / games}}
               .dump()
        << "\n";
    return won;
}

}  // namespace autoplay
