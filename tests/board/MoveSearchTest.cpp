// The move search against every placement of every figure of the table, on fixed and on random
// boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "BoardFixtures.h"
#include "board/MoveSearch.h"
#include "content/TileCode.h"

using namespace boardtest;

namespace {

// This and bruteForceFinds both take plain codes, so a test can put the same board to each and
// compare the answers.
bool searchFinds(const BoardCodes& codes) { return MoveSearch::isMoveAvailable(gridOf(codes)); }

// Reference: some placement of some figure holds one kind.
bool bruteForceFinds(const BoardCodes& codes) {
    // Kinds are compared, not codes, so 0, 100 and 200 all count as apples. The first cell of a
    // placement sets the kind and the rest must match it.
    for (const board::Figure& figure : board::kFigures) {
        for (const Figure& placed : placementsOf(cellsOf(figure))) {
            const int kind = tilecode::kind(codes[boardIndex(placed[0])]);
            bool same = true;
            for (const Cell& cell : placed) same = same && tilecode::kind(codes[boardIndex(cell)]) == kind;
            if (same) return true;
        }
    }
    return false;
}

// The board comes in by value, so the caller's fixture keeps its codes. An appleCode such as 200
// changes the modifier but leaves the kind at 0.
BoardCodes withApples(BoardCodes codes, const std::vector<Cell>& cells, int appleCode = 0) {
    for (const Cell& cell : cells) codes[boardIndex(cell)] = appleCode;
    return codes;
}

// The kinds jump from 24 to 30, so randomBoard draws an index into this list and not a kind.
constexpr int kFoodKinds[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 30, 31, 32};

// A board drawn from `kindCount` food kinds, each tile with a random modifier.
BoardCodes randomBoard(std::mt19937& random, int kindCount) {
    // Both bounds are inclusive, so kindCount must lie between 1 and 28, the length of kFoodKinds.
    // Few kinds make a move likely, many make it rare.
    std::uniform_int_distribution<int> kind(0, kindCount - 1);
    std::uniform_int_distribution<int> type(0, 3);
    BoardCodes codes{};
    for (int& code : codes) code = tilecode::make(kFoodKinds[kind(random)], static_cast<tilecode::Modifier>(type(random)));
    return codes;
}

}  // namespace

TEST(MoveSearch, BoardWithoutMoveHasNone) {
    // The reference is asked first and stops the test on failure: the fixed cases draw their
    // figures on this board and would prove nothing if it already held a move.
    ASSERT_FALSE(bruteForceFinds(boardWithoutMove()));
    EXPECT_FALSE(searchFinds(boardWithoutMove()));
}

struct MoveCase {
    const char* what;
    std::vector<Cell> apples;
    bool move;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }

class MoveCases : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveCases, OnABoardWithoutOtherFigures) {
    const BoardCodes codes = withApples(boardWithoutMove(), GetParam().apples);
    EXPECT_EQ(searchFinds(codes), GetParam().move);
    // The reference must give the same hand-written answer, since the random boards are judged by
    // it alone.
    EXPECT_EQ(bruteForceFinds(codes), GetParam().move);
}

// Cells are {column, row}. The gapped line has its four apples in column 2 at rows 0, 1, 4 and 5,
// and is no move because rows 2 and 3 break it.
INSTANTIATE_TEST_SUITE_P(
    MoveSearch, MoveCases,
    ::testing::Values(MoveCase{"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, false},
                      MoveCase{"T at the left edge", {{0, 0}, {0, 1}, {0, 2}, {1, 1}}, true},
                      MoveCase{"lying S at the bottom", {{0, 1}, {1, 1}, {1, 0}, {2, 0}}, true},
                      MoveCase{"line in the top rows", {{3, 2}, {3, 3}, {3, 4}, {3, 5}}, true},
                      MoveCase{"block top right", {{4, 4}, {4, 5}, {5, 4}, {5, 5}}, true},
                      MoveCase{"gapped line", {{2, 0}, {2, 1}, {2, 4}, {2, 5}}, false},
                      MoveCase{"three of a line", {{5, 0}, {5, 1}, {5, 2}}, false}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(MoveSearch, RottenAppleCompletesAFigureOfApples) {
    BoardCodes codes = withApples(boardWithoutMove(), {{2, 2}, {2, 3}, {3, 3}});
    // Code 100 is kind 0 with a modifier. Together with the three plain apples it makes an S that
    // a comparison of whole codes would miss.
    codes[boardIndex({3, 4})] = 100;
    EXPECT_TRUE(searchFinds(codes));
}

TEST(MoveSearch, FindsEveryPlacementOfEveryFigureAndNoPartOfOne) {
    std::vector<std::string> misses;
    for (const board::Figure& figure : board::kFigures) {
        for (const Figure& placed : placementsOf(cellsOf(figure))) {
            const std::vector<Cell> cells(placed.begin(), placed.end());
            if (!searchFinds(withApples(boardWithoutMove(), cells, 200))) {
                misses.push_back(std::to_string(figure.code) + " " + describe(cells));
            }
            // Each cell is left out in turn. withApples starts from a fresh board, so the cell
            // left out shows its own food again and the search must find nothing.
            for (std::size_t left = 0; left < cells.size(); ++left) {
                std::vector<Cell> three = cells;
                three.erase(three.begin() + static_cast<std::ptrdiff_t>(left));
                if (searchFinds(withApples(boardWithoutMove(), three))) {
                    misses.push_back("three cells of " + std::to_string(figure.code) + " " + describe(three));
                }
            }
        }
    }
    EXPECT_TRUE(misses.empty()) << misses.size() << " wrong, first: "
                                << (misses.empty() ? "" : misses.front());
}

TEST(MoveSearch, AgreesWithBruteForceOnRandomBoards) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> kindCount(2, 28);
    int withMove = 0;
    int withoutMove = 0;
    for (int sample = 0; sample < 20000; ++sample) {
        const BoardCodes codes = randomBoard(random, kindCount(random));
        const bool expected = bruteForceFinds(codes);
        ASSERT_EQ(searchFinds(codes), expected) << "board " << sample;
        // The conditional yields the counter itself, not a copy, so the increment lands in one of
        // the two.
        ++(expected ? withMove : withoutMove);
    }
    // Both answers must be well represented, or the comparison proves little.
    EXPECT_GT(withMove, 4000);
    EXPECT_GT(withoutMove, 4000);
}

TEST(MoveSearch, LocksDoNotHideAMove) {
    board::Grid grid = gridOf(withApples(boardWithoutMove(), {{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
    grid.locked.fill(true);
    EXPECT_TRUE(MoveSearch::isMoveAvailable(grid));
}

// The hint's query: the cells of one figure, or nothing.
TEST(MoveSearch, FindMoveGivesTheCellsOfAFigureOrNothing) {
    board::Grid grid;
    // Kinds 1 to 9, laid so that no two touching cells match: one column on adds 2, one row up
    // adds 5, and a diagonal step adds 7 or 3, none of them a multiple of 9.
    for (int i = 0; i < board::kCells; ++i) grid.codes[static_cast<size_t>(i)] = 1 + (board::columnOf(i) * 2 + board::rowOf(i) * 5) % 9;
    EXPECT_FALSE(MoveSearch::findMove(grid));
    const int cells[] = {board::indexOf(4, 4), board::indexOf(4, 5), board::indexOf(5, 4), board::indexOf(5, 5)};
    // The nearest other kind 7 is at column 2, row 4, with column 3 between, so this block is the
    // only figure to find.
    for (const int cell : cells) grid.codes[static_cast<size_t>(cell)] = 107;  // rotten kind 7
    const auto move = MoveSearch::findMove(grid);
    ASSERT_TRUE(move);
    std::vector<int> found(move->begin(), move->end());
    std::sort(found.begin(), found.end());
    // The cells were listed by rising index, 28, 29, 34 and 35, which lets the sorted result be
    // compared whatever order findMove uses.
    EXPECT_EQ(found, std::vector<int>(std::begin(cells), std::end(cells)));
}
