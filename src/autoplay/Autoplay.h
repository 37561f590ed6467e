#pragma once
// Plays levels with the bot on the level model (level/LevelSession.h): no scene, no engine, no
// file. Each game is one session from one seed; the bot thinks (model time passes, so TIME
// levels are fair and a long think on a MOVE level costs the idle move), drags over the figure
// it chose (the drag takes model time too) and waits out the turn's steps. For level design
// (win rates over many games), the editor's check, tests and benchmarks.
//
// A game reads nothing but its definition, its seed and the options, so games may run on many
// threads at once (autoplay/GameBatch.h) and a game is the same whichever thread plays it.
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "autoplay/HumanParameters.h"
#include "level/Definition.h"

namespace level {
struct AttemptRecord;  // level/LevelSession.h
}

namespace autoplay {

// The greedy bot thinks thinkSeconds and takes the best figure; the human model thinks, overlooks
// and settles as autoplay/HumanModel.h describes.
enum class PlayerModel { GREEDY, HUMAN };

struct Options {
    int games = 1;
    std::uint64_t seed = 1;
    PlayerModel player = PlayerModel::GREEDY;
    bot::HumanParameters human;
    double thinkSeconds = 1.0;  // before each move of the greedy bot
    // The finger crossing from one tile to the next: the figure is judged when the drag reaches
    // its fourth tile, that many steps after it touched the first.
    double dragSecondsPerStep = 0.1;
    double maxSecondsPerGame = 900;  // model time: a guard against a level that never ends
    int threads = 0;                 // threads sharing a batch of games; 0: one per core
};

struct GameResult {
    bool won = false;
    int stars = 0;
    int score = 0;
    int moves = 0;   // drags the board took
    int shapes = 0;  // figures collected (a drag the board judged no figure counts none)
    double seconds = 0;  // model time the game took
    bool timedOut = false;
};

// What a batch of games comes to.
struct Summary {
    int games = 0;
    int won = 0;
    long long stars = 0;  // a lost game counts none
    long long score = 0;

    void add(const GameResult& result);
    double winRate() const;
    double meanStars() const;
    double meanScore() const;
};

// Plays one game of the level from `seed`.
GameResult playOneGame(const level::Definition& definition, std::uint64_t seed, const Options& options);

// The record of the first game the bot wins of `tries` games from seeds seed, seed + 1, ...:
// what a won attempt looks like (the screens of a success page), or nothing.
std::optional<level::AttemptRecord> firstWin(const level::Definition& definition, std::uint64_t seed, int tries,
                                             const Options& options);

// Plays options.games games (seeds seed, seed + 1, ...) on options.threads threads, writing one
// JSON line per game in seed order, each as soon as it and every game before it has ended, then
// a summary line. Returns the summary.
Summary playGames(const level::Definition& definition, const Options& options, std::ostream& out);

std::string toJson(const GameResult& result);
// {"games":..,"level":"M_L","meanScore":..,"meanStars":..,"player":"greedy"|"human","winRate":..}
nlohmann::json summaryJson(const level::Definition& definition, PlayerModel player, const Summary& summary);

}  // namespace autoplay
