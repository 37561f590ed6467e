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
#include "board/Grid.h"

class MoveSearch {
public:
    static bool isMoveAvailable(const board::Grid& grid);
};
