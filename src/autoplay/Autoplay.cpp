#include "autoplay/Autoplay.h"

#include <nlohmann/json.hpp>

#include "autoplay/BoardBot.h"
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

// The board waits for a finger: every mission bar and tile settled, no selection, tiles
// touchable again after the last move.
bool boardIsReady(const HelloWorld& game) {
    if (!game.inputEnabled || game.endGameShown || !game.tileManager) return false;
    if (!game.tileManager->activeTiles.empty()) return false;
    for (const TileNode* tile : game.tileManager->allTiles) {
        if (tile->isActive) return true;
    }
    return false;
}

bot::Goals goalsOf(const HelloWorld& game) {
    bot::Goals goals;
    for (const TargetBar* bar : game.targetBars) {
        const GameMission* mission = bar->mission;
        const int remaining = mission->missionCount - bar->getCollectedTotal();
        if (remaining <= 0) continue;
        if (mission->missionType == gameMissionType::COLLECT_SHAPE) {
            goals.figures.push_back({convertenum::getMissionObjectClass(mission->missionObject), remaining});
        } else {
            goals.foods.push_back({convertenum::getDynamicObjectClass(mission->missionObject), remaining});
        }
    }
    return goals;
}

class Player1 {
public:
    explicit Player1(const Options& options) : options_(options) {}

    void frame() { Director::getInstance()->mainLoop(static_cast<float>(options_.frameSeconds)); }

    void waitFor(double seconds) {
        for (double t = 0; t < seconds; t += options_.frameSeconds) frame();
    }

    // Drags over the walk's cells, a few points per cell step, one frame after each event.
    void drag(HelloWorld& game, const std::vector<int>& walk) {
        auto* dispatcher = Director::getInstance()->getEventDispatcher();
        auto centre = [&game](int index) {
            return game.boardArea->convertToWorldSpace(game.tileManager->allTiles[static_cast<size_t>(index)]->getPosition());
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
    if (player->gameInfo->lives < 1) player->addLife(1, false);
    engine::seedRandom(seed);
    engine::Scene* scene = HelloWorld::createScene(level, 0);
    director->replaceScene(scene);
    Player1 finger(options);
    finger.frame();
    HelloWorld* game = gameLayerOf(scene);
    GameResult result;
    const double start = director->getTotalTime();
    unsigned salt = static_cast<unsigned>(seed);
    while (game && game->tileManager && !game->endGameView) {
        const double elapsed = director->getTotalTime() - start;
        if (elapsed > options.maxSecondsPerGame) {
            result.timedOut = true;
            break;
        }
        if (!boardIsReady(*game)) {
            finger.frame();
            continue;
        }
        finger.waitFor(options.thinkSeconds);
        if (!boardIsReady(*game)) continue;
        std::array<int, bot::kCells> codes{};
        std::array<bool, bot::kCells> touchable{};
        const auto& tiles = game->tileManager->allTiles;
        for (size_t i = 0; i < tiles.size() && i < codes.size(); ++i) {
            codes[i] = tiles[i]->tileClass;
            touchable[i] = tiles[i]->isActive;
        }
        const auto move = bot::chooseMove(codes, touchable, goalsOf(*game), ++salt);
        if (!move) {
            finger.waitFor(0.5);
            continue;
        }
        finger.drag(*game, move->walk);
        ++result.moves;
        ++result.shapes;
    }
    result.seconds = director->getTotalTime() - start;
    if (game && game->starBar) {
        result.won = game->finishedTargetCount == static_cast<int>(game->targetBars.size()) && game->endGameView;
        result.score = game->starBar->point;
        result.stars = result.won ? game->starBar->starCount : 0;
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
        out << toJson(result) << "\n";
        won += result.won ? 1 : 0;
        stars += result.stars;
        score += result.score;
    }
    const double games = options.games > 0 ? options.games : 1;
    out << nlohmann::json{{"level", std::to_string(level->mapId) + "_" + std::to_string(level->levelId)},
                          {"games", options.games},
                          {"winRate", won / games},
                          {"meanStars", static_cast<double>(stars) / games},
                          {"meanScore", static_cast<double>(score) / games}}
               .dump()
        << "\n";
    return won;
}

}  // namespace autoplay
