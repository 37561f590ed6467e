#pragma once
// The move chooser of the autoplay bot: finds every figure of four edge-connected tiles of one
// kind that can be touched, scores each against what the level still wants, and gives the
// finger's walk over the best one. Pure: the board comes in as codes and touch flags.
#include <array>
#include <optional>
#include <vector>

namespace bot {

constexpr int kSide = 6;
constexpr int kCells = kSide * kSide;

struct Want {
    int code;       // a food kind (0..32) or a figure code (25..29)
    int remaining;  // how many are still missing
};

struct Goals {
    std::vector<Want> foods;
    std::vector<Want> figures;
};

struct Move {
    std::array<int, 4> cells{};  // board indices (column x 6 + row)
    int figure = 0;              // the figure the detector will see
    int score = 0;
    // Board indices the finger passes through, each next to the one before; cells may repeat
    // so that every step stays inside the figure.
    std::vector<int> walk;
};

// The best move, or nothing when no figure can be touched. `salt` breaks ties between equally
// good moves so repeated games differ.
std::optional<Move> chooseMove(const std::array<int, kCells>& codes, const std::array<bool, kCells>& touchable,
                               const Goals& goals, unsigned salt);

// Every figure the board offers (unscored), for tests.
std::vector<Move> allMoves(const std::array<int, kCells>& codes, const std::array<bool, kCells>& touchable);

}  // namespace bot
