// Rows of one kind, over codes in board order and over a board of tiles.
#include <gtest/gtest.h>

#include "BoardFixtures.h"
#include "board/TileDetector.h"

using namespace boardtest;

namespace {

std::vector<int> rowsOf(const std::vector<int>& codes) {
    return TileDetector::allSameColorLineNumbers(codes.data(), codes.size());
}

std::vector<int> withRow(std::vector<int> codes, int row, const std::vector<int>& rowCodes) {
    const int side = static_cast<int>(rowCodes.size());
    for (int column = 0; column < side; ++column) codes[column * side + row] = rowCodes[column];
    return codes;
}

std::vector<int> noRowBoard() {
    const BoardCodes codes = boardWithoutMove();
    return {codes.begin(), codes.end()};
}

}  // namespace

struct RowsCase {
    const char* what;
    std::vector<int> codes;
    std::vector<int> rows;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.what; }

class SameColorRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(SameColorRows, AreListedAscending) {
    EXPECT_EQ(rowsOf(GetParam().codes), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    TileDetector, SameColorRows,
    ::testing::Values(
        RowsCase{"none", noRowBoard(), {}},
        RowsCase{"rows 0 and 3 of two kinds",
                 withRow(withRow(noRowBoard(), 3, std::vector<int>(6, 24)), 0,
                         std::vector<int>(6, 0)),
                 {0, 3}},
        RowsCase{"top row of mixed modifiers",
                 withRow(noRowBoard(), 5, {5, 105, 205, 305, 5, 5}), {5}},
        RowsCase{"last tile of another kind", withRow(noRowBoard(), 2, {7, 7, 7, 7, 7, 8}), {}},
        RowsCase{"first tile of another kind", withRow(noRowBoard(), 2, {8, 7, 7, 7, 7, 7}), {}},
        RowsCase{"whole board of one kind", std::vector<int>(36, 13), {0, 1, 2, 3, 4, 5}},
        RowsCase{"no tiles", {}, {}},
        RowsCase{"two by two board", {1, 2, 1, 3}, {0}},
        // 40 codes are a 6 x 6 board plus four ignored ones.
        RowsCase{"codes past the square ignored",
                 [] {
                     std::vector<int> codes = withRow(noRowBoard(), 1, std::vector<int>(6, 9));
                     codes.insert(codes.end(), {0, 1, 2, 3});
                     return codes;
                 }(),
                 {1}}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(SameColorRows, FullColumnIsNotARow) {
    std::vector<int> codes = noRowBoard();
    for (int row = 0; row < kSide; ++row) codes[boardIndex({4, row})] = 30;
    EXPECT_TRUE(rowsOf(codes).empty());
}

TEST(SameColorRows, BoardOfTilesGivesTheRowsOfItsCodes) {
    const std::vector<int> codes = withRow(noRowBoard(), 4, {31, 131, 31, 31, 231, 31});
    std::vector<Cell> cells;
    for (int index = 0; index < kTiles; ++index) cells.push_back({index / kSide, index % kSide});
    Selection board(cells, codes);

    EXPECT_EQ(TileDetector::allSameColorLineNumbers(board.tiles()), std::vector<int>{4});
}
