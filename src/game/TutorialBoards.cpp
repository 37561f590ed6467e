/*
 * Supplies the tutorial's boards and the path the hand traces on each. Both lists are indexed by
 * step, so entry i of one belongs to entry i of the other. A board is a common background of meat
 * and lettuce with that step's four tomatoes set into it.
 */
#include "game/TutorialBoards.h"

#include <array>
#include <cstddef>

#include "board/BoardGeometry.h"

namespace tutorial {
namespace {
constexpr size_t idx(int column, int row) { return static_cast<size_t>(board::indexOf(column, row)); }

// The tomato cells of each step, as (column, row).
const std::array<std::array<std::array<int, 2>, 4>, 15> kTomatoes = {{
    {{{2, 2}, {2, 3}, {2, 4}, {2, 5}}},  // STICK, upright
    {{{1, 5}, {2, 5}, {3, 5}, {4, 5}}},  // STICK, lying
    {{{2, 3}, {2, 4}, {2, 5}, {3, 5}}},  // LONGHORSE
    {{{2, 3}, {2, 4}, {2, 5}, {3, 3}}},
    {{{1, 4}, {1, 5}, {2, 5}, {3, 5}}},
    {{{1, 5}, {2, 5}, {3, 4}, {3, 5}}},
    {{{2, 4}, {2, 5}, {3, 3}, {3, 4}}},  // SNAKE
    {{{2, 3}, {2, 4}, {3, 4}, {3, 5}}},
    {{{1, 5}, {2, 4}, {2, 5}, {3, 4}}},
    {{{1, 4}, {2, 4}, {2, 5}, {3, 5}}},
    {{{1, 5}, {2, 4}, {2, 5}, {3, 5}}},  // FATMAN
    {{{1, 4}, {2, 4}, {2, 5}, {3, 4}}},
    {{{2, 3}, {2, 4}, {2, 5}, {3, 4}}},
    {{{2, 4}, {3, 3}, {3, 4}, {3, 5}}},
    {{{2, 3}, {2, 4}, {3, 3}, {3, 4}}},  // SQUARE
}};

std::vector<int> baseBoard() {
    // The background holds no tomato, so the four cells added per step are the only ones
    // lockAllButTomatoes leaves open.
    std::vector<int> cells(board::kCells, kMeat);
    for (int row = 0; row < board::kSide; ++row) {
        cells[idx(0, row)] = kLettuce;
        cells[idx(board::kSide - 1, row)] = kLettuce;
    }
    cells[idx(1, 0)] = kLettuce;
    cells[idx(board::kSide - 2, 0)] = kLettuce;
    return cells;
}
}  // namespace

std::vector<std::vector<int>> boards() {
    std::vector<std::vector<int>> result;
    for (const auto& cells : kTomatoes) {
        // A fresh background each time keeps the previous step's tomatoes off this board.
        std::vector<int> codes = baseBoard();
        for (const auto& cell : cells) codes[idx(cell[0], cell[1])] = kTomato;
        result.push_back(std::move(codes));
    }
    return result;
}

std::vector<std::vector<int>> handPaths() {
    // Cell indices, to be changed together with kTomatoes: in step 0, 14 to 17 runs from (2, 2) to
    // (2, 5), as column * 6 + row. drawShapes moves the hand only for paths of two to four points.
    return {{14, 17},         {11, 29},         {15, 17, 23},     {17, 15, 21},     {10, 11, 23},
            {11, 23, 22},     {17, 16, 22, 21}, {15, 16, 22, 23}, {11, 17, 16, 22}, {10, 16, 17, 23},
            {11, 23, 17, 16}, {10, 22, 16, 17}, {17, 15, 16, 22}, {23, 21, 22, 16}, {15, 16, 22, 21}};
}

}  // namespace tutorial
