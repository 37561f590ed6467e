#pragma once
// HumanModel: how a person plays, for measuring levels as people will find them. The greedy bot
// (BoardBot's best move after a fixed think time) sees the whole board at once and never errs;
// a person takes a few seconds, overlooks figures and often takes the first good figure seen
// rather than the best one.
//
// The parameters and their reasons: autoplay/HumanParameters.h.
// Everything is drawn from the model's own generator, seeded per game, so a game is replayed
// exactly from its seed.
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "autoplay/BoardBot.h"
#include "autoplay/HumanParameters.h"

namespace bot {

class HumanModel {
public:
    explicit HumanModel(std::uint64_t seed, HumanParameters parameters = {});

    // Seconds before the next look at the board.
    double thinkSeconds();
    // The move taken from `ranked` (best first, as rankMoves gives them), or nothing when every
    // figure was overlooked this time.
    std::optional<Move> choose(const std::vector<Move>& ranked);

    const HumanParameters& parameters() const { return parameters_; }

private:
    HumanParameters parameters_;
    std::mt19937_64 random_;
};

}  // namespace bot
