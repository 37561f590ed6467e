/*
 * Draws a player's delays and move choices from one shared generator, so the order of the
 * thinkSeconds and choose calls also decides what a given seed yields.
 */
#include "autoplay/HumanModel.h"

#include <algorithm>
#include <cmath>

namespace bot {

HumanModel::HumanModel(std::uint64_t seed, HumanParameters parameters) : parameters_(parameters), random_(seed) {}

double HumanModel::thinkSeconds() {
    std::lognormal_distribution<double> think(std::log(parameters_.thinkMedianSeconds), parameters_.thinkSigma);
    return std::max(parameters_.minThinkSeconds, think(random_));
}

std::optional<Move> HumanModel::choose(const std::vector<Move>& ranked) {
    std::bernoulli_distribution overlooked(parameters_.overlookChance);
    std::vector<const Move*> seen;
    for (const Move& move : ranked) {
        if (!overlooked(random_)) seen.push_back(&move);
    }
    if (seen.empty()) return std::nullopt;
    if (seen.size() == 1 || std::bernoulli_distribution(parameters_.bestMoveChance)(random_)) return *seen.front();
    // Index 0, the best one seen, is left out: with three seen this draws 1 or 2. At least two
    // were seen here, so the range is never empty.
    std::uniform_int_distribution<std::size_t> other(1, seen.size() - 1);
    return *seen[other(random_)];
}

}  // namespace bot
