/*
 * Plays whole games of a level with a bot, on the session's model time and without a screen. Each
 * game is a loop in play(): wait until the board takes a selection, let thinking time pass, rank
 * the moves, pick one, let the drag's time pass, select. playOneGame() returns the outcome,
 * firstWin() the record of a won attempt, and playGames() runs a batch, writing one JSON line per
 * game and a summary line last.
 */
#include "autoplay/Autoplay.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "autoplay/BoardBot.h"
#include "autoplay/GameBatch.h"
#include "autoplay/HumanModel.h"
#include "autoplay/ThreadPool.h"
#include "level/LevelSession.h"

namespace autoplay {
namespace {

// What the missions still want.
bot::Goals goalsOf(const level::LevelSession& session) {
    bot::Goals goals;
    const std::vector<level::MissionRule>& missions = session.definition().missions;
    const std::vector<int> collected = session.snapshot().collected;
    // Missions and collected counts are paired by index. A mission for 10 with 7 collected leaves
    // 3; one with 12 collected gives -2 and is dropped, so met missions no longer steer the
    // ranking.
    for (size_t k = 0; k < missions.size() && k < collected.size(); ++k) {
        const int remaining = missions[k].count - collected[k];
        if (remaining <= 0) continue;
        (missions[k].countsFigures ? goals.figures : goals.foods).push_back({missions[k].kind, remaining});
    }
    return goals;
}

// Model time from touching the first tile to reaching the fourth distinct one, when the board
// judges the figure.
double dragSeconds(const bot::Move& move, double secondsPerStep) {
    std::vector<int> seen;
    size_t steps = 0;
    // Revisited tiles cost time but do not count as new. The walk 5, 6, 5, 7, 8 reaches its fourth
    // distinct tile at index 4, so at 0.1 s a step it takes 0.4 s. A walk with fewer than four
    // distinct tiles is timed to its end, and an empty one takes 0.
    for (size_t i = 0; i < move.walk.size() && seen.size() < 4; ++i) {
        if (std::find(seen.begin(), seen.end(), move.walk[i]) == seen.end()) seen.push_back(move.walk[i]);
        steps = i;
    }
    return secondsPerStep * static_cast<double>(steps);
}

// Lets the turn's steps run until the board takes a selection again or the attempt is over.
void waitForBoard(level::LevelSession& session) {
    const std::optional<level::Micros> due = session.nextDue();
    // Nothing due and no selection taken cannot last; a second passes and the guard decides.
    if (due) {
        // One step may not free the board; play() calls again until it does.
        session.advanceTo(*due);
    } else {
        session.advance(1.0);
    }
}

}  // namespace

void Summary::add(const GameResult& result) {
    ++games;
    // Score and stars are summed over lost games too, though play() reports 0 stars for those.
    won += result.won ? 1 : 0;
    stars += result.stars;
    score += result.score;
}

// The cast avoids integer division: 3 wins in 4 games give 0.75, not 0. The means do the same, and
// no games give 0 instead of a division by zero.
double Summary::winRate() const { return games > 0 ? static_cast<double>(won) / games : 0; }
double Summary::meanStars() const { return games > 0 ? static_cast<double>(stars) / games : 0; }
double Summary::meanScore() const { return games > 0 ? static_cast<double>(score) / games : 0; }

namespace {

level::LevelSession sessionFor(const level::Definition& definition, std::uint64_t seed) {
    level::Context context;
    // The bot reads the board itself: no hint, and no events, only the outcome.
    context.hintDelaySeconds = 0;
    context.keepEvents = false;
    return level::LevelSession(definition, seed, context);
}

GameResult play(level::LevelSession& session, std::uint64_t seed, const Options& options) {
    // Its own generators: the board's draws stay the session's.
    bot::HumanModel human(seed * 0x9E3779B97F4A7C15ULL + 1, options.human);
    // Derived from the seed and raised before each ranking, so successive rankings get different
    // salts while the same seed repeats the same sequence.
    unsigned salt = static_cast<unsigned>(seed);
    const bool greedy = options.player == PlayerModel::GREEDY;
    const level::Micros guard = level::toMicros(options.maxSecondsPerGame);
    GameResult result;
    while (session.phase() != level::Phase::ENDED) {
        // Checked once per round, so a game can overrun the guard by the length of its last round.
        if (session.now() > guard) {
            result.timedOut = true;
            break;
        }
        if (!session.takesSelection()) {
            waitForBoard(session);
            continue;
        }
        session.advance(greedy ? options.thinkSeconds : human.thinkSeconds());
        // The attempt may have ended, or the board closed, while the thinking time passed; the
        // loop's top sorts out which.
        if (!session.takesSelection()) continue;
        const std::vector<bot::Move> ranked = bot::rankMoves(session.grid(), goalsOf(session), ++salt);
        if (ranked.empty()) {
            // Time must move on even without a move, or the loop would never reach the guard.
            session.advance(0.5);
            continue;
        }
        const std::optional<bot::Move> move = greedy ? std::optional<bot::Move>(ranked.front()) : human.choose(ranked);
        if (!move) continue;  // every figure overlooked: another look after another think
        // The drag's time passes before the selection, so the limit can run out under the finger.
        // A selection the session turns down costs its time but is not counted as a move.
        session.advance(dragSeconds(*move, options.dragSecondsPerStep));
        if (session.select(move->walk)) ++result.moves;
    }
    const level::Snapshot end = session.snapshot();
    result.seconds = level::toSeconds(end.time);
    // A game stopped by the guard has not reached ENDED, so it counts as not won whatever the
    // snapshot says.
    result.won = end.won && end.phase == level::Phase::ENDED;
    result.score = end.score;
    result.stars = result.won ? end.stars : 0;
    result.shapes = end.figuresMade;
    return result;
}

}  // namespace

GameResult playOneGame(const level::Definition& definition, std::uint64_t seed, const Options& options) {
    level::LevelSession session = sessionFor(definition, seed);
    return play(session, seed, options);
}

std::optional<level::AttemptRecord> firstWin(const level::Definition& definition, std::uint64_t seed, int tries,
                                             const Options& options) {
    // Seed 1 with 64 tries plays seeds 1 to 64 and stops at the first win. Each try gets a fresh
    // session, so the record holds that one game only. Zero tries return nothing.
    for (int k = 0; k < tries; ++k) {
        level::LevelSession session = sessionFor(definition, seed + static_cast<std::uint64_t>(k));
        if (play(session, seed + static_cast<std::uint64_t>(k), options).won) return session.record();
    }
    return std::nullopt;
}

std::string toJson(const GameResult& r) {
    nlohmann::json line = {{"won", r.won},     {"stars", r.stars},   {"score", r.score},
                           {"moves", r.moves}, {"shapes", r.shapes}, {"seconds", r.seconds}};
    // The key is written only when true; a reader must take its absence as false.
    if (r.timedOut) line["timedOut"] = true;
    return line.dump();
}

nlohmann::json summaryJson(const level::Definition& definition, PlayerModel player, const Summary& summary) {
    return {{"level", std::to_string(definition.mapId) + "_" + std::to_string(definition.levelId)},
            {"player", player == PlayerModel::HUMAN ? "human" : "greedy"},
            {"games", summary.games},
            {"winRate", summary.winRate()},
            {"meanStars", summary.meanStars()},
            {"meanScore", summary.meanScore()}};
}

Summary playGames(const level::Definition& definition, const Options& options, std::ostream& out) {
    // No more threads than games, and at least one: 8 threads for 3 games become 3, and 0 games
    // still get 1. A thread setting of 0 or less means the core count. The pool is declared before
    // the batch that uses it, so it is destroyed after it.
    ThreadPool pool(std::min(options.threads > 0 ? options.threads : ThreadPool::coreCount(), std::max(1, options.games)));
    GameBatch batch(definition, options, pool);
    Summary summary;
    batch.inOrder([&](const GameResult& result) {
        // Flushed: a reader at the other end of a pipe follows the games as they end.
        out << toJson(result) << std::endl;
        summary.add(result);
    });
    out << summaryJson(definition, options.player, summary).dump() << "\n";
    return summary;
}

}  // namespace autoplay
