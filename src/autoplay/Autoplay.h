#pragma once
// Plays levels headless with the bot: real drags over the figures it finds, with a think time
// before each move (so TIME levels are fair), on the virtual clock. For level design (win rates
// over many games), tests and benchmarks.
//
// The caller provides the engine set-up (asset roots, a writable directory that is not the
// player's own, a director with a view); a game never touches anything else.
#include <cstdint>
#include <ostream>
#include <string>

#include "autoplay/HumanParameters.h"
#include "content/GameLevel.h"

namespace autoplay {

// The greedy bot thinks thinkSeconds and takes the best figure; the human model thinks, overlooks
// and settles as autoplay/HumanModel.h describes.
enum class PlayerModel { GREEDY, HUMAN };

struct Options {
    int games = 1;
    std::uint64_t seed = 1;
    PlayerModel player = PlayerModel::GREEDY;
    bot::HumanParameters human;
    double thinkSeconds = 1.0;   // before each move of the greedy bot
    double frameSeconds = 1.0 / 30;
    double maxSecondsPerGame = 900;  // a guard against a level that never ends
};

struct GameResult {
    bool won = false;
    int stars = 0;
    int score = 0;
    int moves = 0;   // drags made
    int shapes = 0;  // figures collected (a drag the board judged no figure counts none)
    double seconds = 0;
    bool timedOut = false;
};

// Plays one game of `level` from `seed`.
GameResult playOneGame(GameLevel* level, std::uint64_t seed, const Options& options);

// Plays options.games games (seeds seed, seed + 1, ...), writing one JSON line per game and a
// summary line to `out`. Returns the number of games won.
int playGames(GameLevel* level, const Options& options, std::ostream& out);

std::string toJson(const GameResult& result);

}  // namespace autoplay
