#include "board/MoveSearch.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "board/Figures.h"

// Every placement of every figure on the board, as four cell indices, worked out at compile
// time: 381 of them. A board without a move costs one pass over the list, and a placement is
// usually given up at its second cell, so the pass is a few hundred comparisons.

namespace {

using Placement = std::array<std::uint8_t, 4>;

constexpr int placementCount() {
    int count = 0;
    board::forEachPlacement([&count](const board::Figure&, int, int) {
        ++count;
        return false;
    });
    return count;
}

constexpr std::array<Placement, placementCount()> allPlacements() {
    std::array<Placement, placementCount()> placements{};
    std::size_t next = 0;
    board::forEachPlacement([&](const board::Figure& figure, int column, int row) {
        for (std::size_t i = 0; i < figure.cells.size(); ++i) {
            const board::FigureCell& cell = figure.cells[i];
            placements[next][i] = static_cast<std::uint8_t>(board::indexOf(column + cell.column, row + cell.row));
        }
        ++next;
        return false;
    });
    return placements;
}

constexpr auto kPlacements = allPlacements();

}  // namespace

bool MoveSearch::isMoveAvailable(const board::Grid& grid) { return findMove(grid).has_value(); }

std::optional<MoveSearch::Move> MoveSearch::findMove(const board::Grid& grid) {
    // The kinds taken once: every cell is read several times, and the kind on every read would
    // double the cost.
    std::array<int, board::kCells> kinds;
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = tilecode::kind(grid.codes[i]);
    for (const Placement& cells : kPlacements) {
        const int kind = kinds[cells[0]];
        if (kinds[cells[1]] == kind && kinds[cells[2]] == kind && kinds[cells[3]] == kind)
            return Move{cells[0], cells[1], cells[2], cells[3]};
    }
    return std::nullopt;
}
