#pragma once
// The move chooser of the autoplay bot: finds every figure of four edge-connected tiles of one
// kind that can be touched, scores each against what the level still wants, and gives the
// finger's walk over the best one. Pure: the board comes in as a board::Grid (codes and locks).
#include <array>
#include <optional>
#include <vector>

#include "board/Grid.h"

namespace bot {

struct Want {
    int code;       // a food kind (0..32) or a figure code (25..29)
    int remaining;  // how many are still missing
};

struct Goals {
    std::vector<Want> foods;
    std::vector<Want> figures;
};

struct Move {
    std::array<int, 4> cells{};  // board indices (board::indexOf)
    int figure = 0;              // the figure the detector will see
    int score = 0;
    // Board indices the finger passes through, each next to the one before; cells may repeat
    // so that every step stays inside the figure.
    std::vector<int> walk;
};

// The best move, or nothing when no figure can be touched (locked tiles cannot). `salt` breaks
// ties between equally good moves so repeated games differ.
std::optional<Move> chooseMove(const board::Grid& grid, const Goals& goals, unsigned salt);

// Every figure that can be touched, scored as chooseMove scores them, best first.
std::vector<Move> rankMoves(const board::Grid& grid, const Goals& goals, unsigned salt);

// Every figure the board offers on unlocked tiles (unscored), for tests.
std::vector<Move> allMoves(const board::Grid& grid);

}  // namespace bot
