#include "game/TutorialBoards.h"

#include <array>
#include <cstddef>

namespace tutorial {
namespace {
constexpr int idx(int column, int row) { return column * 6 + row; }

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
    std::vector<int> board(36, kMeat);
    for (int row = 0; row < 6; ++row) {
        board[static_cast<size_t>(idx(0, row))] = kLettuce;
        board[static_cast<size_t>(idx(5, row))] = kLettuce;
    }
    board[static_cast<size_t>(idx(1, 0))] = kLettuce;
    board[static_cast<size_t>(idx(4, 0))] = kLettuce;
    return board;
}
}  // namespace

std::vector<std::vector<int>> boards() {
    std::vector<std::vector<int>> result;
    for (const auto& cells : kTomatoes) {
        std::vector<int> board = baseBoard();
        for (const auto& cell : cells) board[static_cast<size_t>(idx(cell[0], cell[1]))] = kTomato;
        result.push_back(std::move(board));
    }
    return result;
}

std::vector<std::vector<int>> handPaths() {
    return {{14, 17},         {11, 29},         {15, 17, 23},     {17, 15, 21},     {10, 11, 23},
            {11, 23, 22},     {17, 16, 22, 21}, {15, 16, 22, 23}, {11, 17, 16, 22}, {10, 16, 17, 23},
            {11, 23, 17, 16}, {10, 22, 16, 17}, {17, 15, 16, 22}, {23, 21, 22, 16}, {15, 16, 22, 21}};
}

}  // namespace tutorial
