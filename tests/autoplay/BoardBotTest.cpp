/*
 * Plants figures on a board that holds none of its own and checks what the bot finds there. The
 * tests write equal codes into chosen cells of a fresh checkerboard, then ask for the full list of
 * moves or for the one move the bot would choose. Because the background offers no move, a result
 * can be traced to the planted cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "autoplay/BoardBot.h"
#include "board/Grid.h"
#include "content/convertenum.h"

namespace {
using board::kCells;

// Two kinds in a checkerboard, with a third on every fifth cell: no figure anywhere.
board::Grid checkerboard() {
    board::Grid grid;
    for (int i = 0; i < kCells; ++i) {
        // Parity gives 1 or 3, and every fifth index adds 4, so an odd cell at index 5 gets 1 + 2
        // + 4 = 7. Side neighbours differ in parity, so {1, 5} never meets an equal code in {3,
        // 7}. The codes 0 and 24 stay free for planting.
        grid.codes[static_cast<size_t>(i)] = 1 + ((board::columnOf(i) + board::rowOf(i)) % 2) * 2 + (i % 5 == 0 ? 4 : 0);
    }
    return grid;
}

bool adjacent(int a, int b) {
    return std::abs(board::columnOf(a) - board::columnOf(b)) + std::abs(board::rowOf(a) - board::rowOf(b)) == 1;
}

TEST(BoardBotTest, FindsEveryPlantedFigureAndWalksInsideIt) {
    const int stick = convertenum::getMissionObjectClass(gameMissionObject::STICK);
    const int fatman = convertenum::getMissionObjectClass(gameMissionObject::FATMAN);
    struct Case {
        std::array<int, 4> cells;
        int figure;
    };
    const Case cases[] = {{{board::indexOf(0, 0), board::indexOf(0, 1), board::indexOf(0, 2), board::indexOf(0, 3)}, stick},
                          {{board::indexOf(1, 1), board::indexOf(2, 1), board::indexOf(3, 1), board::indexOf(2, 2)}, fatman}};
    for (const Case& c : cases) {
        board::Grid grid = checkerboard();
        for (int index : c.cells) grid.codes[static_cast<size_t>(index)] = 0;  // apples
        const auto moves = bot::allMoves(grid);
        // One move exactly: the same four cells walked in another order must not be listed again.
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].figure, c.figure);
        const auto& walk = moves[0].walk;
        // A walk may be longer than its figure. The T-shaped case has three arms around (2, 1), so
        // stepping between side neighbours has to pass that centre twice. Hence adjacency,
        // coverage and containment are checked, not the length.
        for (size_t i = 1; i < walk.size(); ++i) EXPECT_TRUE(adjacent(walk[i - 1], walk[i]));
        for (int index : c.cells) EXPECT_NE(std::find(walk.begin(), walk.end(), index), walk.end());
        for (int index : walk) EXPECT_NE(std::find(c.cells.begin(), c.cells.end(), index), c.cells.end());
    }
}

TEST(BoardBotTest, LockedTilesAreNeverUsedAndABoardWithoutFiguresGivesNothing) {
    board::Grid grid = checkerboard();
    for (int row = 0; row < 4; ++row) grid.codes[static_cast<size_t>(board::indexOf(0, row))] = 0;
    // Locking the third of four cells leaves pieces of two and one, too short for the stick.
    grid.locked[static_cast<size_t>(board::indexOf(0, 2))] = true;
    EXPECT_FALSE(bot::chooseMove(grid, {}, 1).has_value());
}

TEST(BoardBotTest, PrefersWhatTheMissionsStillWant) {
    board::Grid grid = checkerboard();
    for (int row = 0; row < 4; ++row) grid.codes[static_cast<size_t>(board::indexOf(0, row))] = 0;  // apples, a stick
    for (const int index : {board::indexOf(4, 0), board::indexOf(4, 1), board::indexOf(5, 0), board::indexOf(5, 1)}) {
        grid.codes[static_cast<size_t>(index)] = 24;  // tomatoes, a square
    }
    bot::Goals goals;
    goals.foods.push_back({24, 5});
    const auto move = bot::chooseMove(grid, goals, 7);
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(grid.codes[static_cast<size_t>(move->cells[0])], 24);
}

}  // namespace
