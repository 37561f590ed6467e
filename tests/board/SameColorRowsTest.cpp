// Rows of one kind, over a grid of codes and over a board of tiles.
#include <gtest/gtest.h>

#include "BoardFixtures.h"
#include "board/TileDetector.h"

using namespace boardtest;

namespace {

std::vector<int> rowsOf(const BoardCodes& codes) { return TileDetector::allSameColorLineNumbers(gridOf(codes)); }

// rowCodes must hold a code for each column, six in all; the indexing does not check this.
BoardCodes withRow(BoardCodes codes, int row, const std::vector<int>& rowCodes) {
    for (int column = 0; column < board::kSide; ++column) codes[boardIndex({column, row})] = rowCodes[column];
    return codes;
}

std::vector<int> sameCode(int code) { return std::vector<int>(board::kSide, code); }

BoardCodes allOf(int code) {
    BoardCodes codes;
    codes.fill(code);
    return codes;
}

// Every row number, ascending.
std::vector<int> allRows() {
    std::vector<int> rows;
    for (int row = 0; row < board::kSide; ++row) rows.push_back(row);
    return rows;
}

}  // namespace

struct RowsCase {
    // The codes are a whole board and rows is the exact expected list, so both a missing and an
    // extra row fail the case.
    const char* what;
    BoardCodes codes;
    std::vector<int> rows;
};
void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.what; }

class SameColorRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(SameColorRows, AreListedAscending) {
    EXPECT_EQ(rowsOf(GetParam().codes), GetParam().rows);
}

// Row 3 is planted before row 0 yet must be listed after it. The rows with one odd tile put it at
// either end, where a comparison that stops short or starts late would miss it.
INSTANTIATE_TEST_SUITE_P(
    TileDetector, SameColorRows,
    ::testing::Values(
        RowsCase{"none", boardWithoutMove(), {}},
        RowsCase{"rows 0 and 3 of two kinds", withRow(withRow(boardWithoutMove(), 3, sameCode(24)), 0, sameCode(0)),
                 {0, 3}},
        RowsCase{"top row of mixed modifiers", withRow(boardWithoutMove(), 5, {5, 105, 205, 305, 5, 5}), {5}},
        RowsCase{"last tile of another kind", withRow(boardWithoutMove(), 2, {7, 7, 7, 7, 7, 8}), {}},
        RowsCase{"first tile of another kind", withRow(boardWithoutMove(), 2, {8, 7, 7, 7, 7, 7}), {}},
        RowsCase{"whole board of one kind", allOf(13), allRows()}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(SameColorRows, FullColumnIsNotARow) {
    BoardCodes codes = boardWithoutMove();
    // Each row holds just one tile of kind 30, so only a search that mixed up columns and rows
    // would report anything.
    for (int row = 0; row < board::kSide; ++row) codes[boardIndex({4, row})] = 30;
    EXPECT_TRUE(rowsOf(codes).empty());
}

TEST(SameColorRows, BoardOfTilesGivesTheRowsOfItsCodesAndAShortListNone) {
    const BoardCodes codes = withRow(boardWithoutMove(), 4, {31, 131, 31, 31, 231, 31});
    std::vector<Cell> cells;
    // Cells are listed in board index order, so tile i receives codes[i] in both selections.
    for (int index = 0; index < board::kCells; ++index) cells.push_back({board::columnOf(index), board::rowOf(index)});
    Selection whole(cells, {codes.begin(), codes.end()});
    // The last index is (5,5), which is not in row 4. That row is still whole, so the empty answer
    // comes from the list having 35 tiles instead of 36.
    cells.pop_back();
    Selection lastTileMissing(cells, {codes.begin(), codes.end()});

    EXPECT_EQ(TileDetector::allSameColorLineNumbers(whole.tiles()), std::vector<int>{4});
    EXPECT_TRUE(TileDetector::allSameColorLineNumbers(lastTileMissing.tiles()).empty());
}
