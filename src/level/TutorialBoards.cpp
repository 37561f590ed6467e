#include "level/TutorialBoards.h"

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
    std::vector<int> cells(board::kCells, kMeat);
    for (int row = 0; row < board::kSide; ++row) {
        cells[idx(0, row)] = kLettuce;
        cells[idx(board::kSide - 1, row)] = kLettuce;
    }
    cells[idx(1, 0)] = kLettuce;
    cells[idx(board::kSide - 2, 0)] = kLettuce;
    return cells;
}

std::vector<std::vector<int>> build() {
    std::vector<std::vector<int>> result;
    for (const auto& cells : kTomatoes) {
        std::vector<int> codes = baseBoard();
        for (const auto& cell : cells) codes[idx(cell[0], cell[1])] = kTomato;
        result.push_back(std::move(codes));
    }
    return result;
}
}  // namespace

// Built once, before any thread can ask (a function-local static's start is thread-safe), and
// only read afterwards.
const std::vector<std::vector<int>>& boards() {
    static const std::vector<std::vector<int>> kBoards = build();
    return kBoards;
}

}  // namespace tutorial
