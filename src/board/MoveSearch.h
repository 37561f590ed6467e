#pragma once
// MoveSearch: does a board still offer a move, that is four tiles of one kind forming a straight
// line of four, a 2 x 2 block, an L, a T or an S/Z anywhere on it?
//
// Only edge-connected figures count. The shape detector would also accept some gapped
// selections (rows 0, 1, 4, 5 of a column pass as a line), but those are not offered as moves:
// the reshuffle must not depend on the player finding a lucky fast drag.
//
// Kinds are compared as `tileClass % 100`; rotten, poisoned and bomb tiles count as their food.
// The search reads the codes in place, keeps nothing and never allocates.
//
// How the board manager calls it (its tiles are `allTiles`, 36 in board order):
//
//     bool TileManager::isMoveAvailible() {
//         std::array<int, 36> tileClasses{};
//         const std::size_t count = std::min(allTiles.size(), tileClasses.size());
//         for (std::size_t i = 0; i < count; ++i) tileClasses[i] = allTiles[i]->tileClass;
//         return MoveSearch::isMoveAvailable(tileClasses.data(), count);
//     }
#include <cstddef>

class MoveSearch {
public:
    // `tileClasses` lists a square board in board order: index = column x side + row, column 0 at
    // the left, row 0 at the bottom. The side is the truncated square root of `count`; codes past
    // side x side are ignored. Boards narrower than a figure simply hold none of it.
    static bool isMoveAvailable(const int* tileClasses, std::size_t count);
};
