#pragma once
// Grid: a board as values, in board order: the tile class code of every cell and whether the
// tile there is locked (takes no touches). It is what the board's rules read (rows of one kind,
// the move search) and what the bot plans on; the level model keeps its board as one
// (LevelSession::grid, declared there without this header: only its readers include it).
//
// A default grid is all plain apples (code 0), all unlocked.
#include <array>
#include <cstdint>

#include "board/BoardGeometry.h"
#include "content/TileCode.h"

namespace board {

struct Grid {
    std::array<int, kCells> codes{};
    std::array<bool, kCells> locked{};

    int codeAt(int column, int row) const { return codes[static_cast<std::size_t>(indexOf(column, row))]; }
    int kindAt(int column, int row) const { return tilecode::kind(codeAt(column, row)); }
    bool lockedAt(int column, int row) const { return locked[static_cast<std::size_t>(indexOf(column, row))]; }

    // FNV-1a over the four bytes of every code (low byte first), in board order: a fingerprint of
    // a final board for replays and bug reports. Locks are not part of it.
    std::uint64_t hash() const;
};

// The FNV-1a starting value: the hash of no codes at all.
constexpr std::uint64_t kEmptyHash = 1469598103934665603ULL;

}  // namespace board
