#pragma once
// MoveSearch: does a board still offer a move, that is four tiles of one kind forming a straight
// line of four, a 2 x 2 block, an L, a T or an S/Z anywhere on it?
//
// Only edge-connected figures count: every placement of every figure of board/Figures.h. The
// shape detector would also accept some gapped selections (rows 0, 1, 4, 5 of a column pass as a
// line), but those are not offered as moves: the reshuffle must not depend on the player finding
// a lucky fast drag.
//
// Kinds are compared (tilecode::kind); rotten, poisoned and bomb tiles count as their food, and
// locks are ignored: a locked tile is only waiting for the turn to end. The search keeps nothing
// and never allocates.
#include <array>
#include <optional>

#include "board/Grid.h"

class MoveSearch {
public:
    // The four cells (board order indices, in the figure's own cell order) of one move.
    using Move = std::array<int, 4>;

    static bool isMoveAvailable(const board::Grid& grid);
    // One move the board offers (the first placement of the figure table's order that holds
    // four tiles of one kind), or nothing when none is left. For the hint: cheap, and it reads
    // the same placements as isMoveAvailable, so the two can never disagree.
    static std::optional<Move> findMove(const board::Grid& grid);
};
