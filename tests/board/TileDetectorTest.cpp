// The shape detector over generated figures in every touch order, over the loose cases it
// accepts on purpose, and over its building blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "BoardFixtures.h"
#include "board/TileDetector.h"
#include "content/TileCode.h"
#include "content/convertenum.h"

using namespace boardtest;

namespace {

// Turns a figure name into the number that checkTetrisObjects returns, so the expectations below
// need no literal codes.
int figureCode(const std::string& name) { return convertenum::getMissionObjectClass(name); }

// Lays the codes out in touch order, not by cell: codes[0] belongs to the first cell touched. The
// result is a figure code, or 0 when the tiles form none.
int classify(const std::vector<Cell>& cells, const std::vector<int>& codes) {
    Selection selection(cells, codes);
    return TileDetector::checkTetrisObjects(selection.tiles());
}

// Every answer the detector gives for some touch order of `cells`.
std::set<int> answersOverAllOrders(const Figure& cells, const std::vector<int>& codes) {
    // A set with a single member means the touch order does not matter. The codes stay with the
    // touch positions, so a mixed code list lands on different cells in each order.
    std::set<int> answers;
    for (const auto& order : touchOrders(cells)) answers.insert(classify(order, codes));
    return answers;
}

}  // namespace

// Ties the hand-written table to shapes derived independently. Each entry must be in normal form,
// the whole table must equal the grown shapes, and the entries under one code must be the turns
// and mirror images of a single figure.
TEST(FigureTable, HoldsEveryConnectedShapeOnceAndEachCodeIsOneFigureTurnedAndMirrored) {
    std::set<Figure> inTable;
    std::map<int, std::set<Figure>> byCode;
    for (const board::Figure& figure : board::kFigures) {
        const Figure cells = cellsOf(figure);
        // The later set comparisons work on exact cell arrays, so an entry that is shifted or
        // listed in another order would count as a different shape.
        EXPECT_EQ(normalised(cells), cells) << describe({cells.begin(), cells.end()});
        // The lowest column is 0 after the check above, so the width is the highest column plus
        // one; the height follows in the same way from the rows.
        EXPECT_EQ(figure.width(), std::max({cells[0].column, cells[1].column, cells[2].column, cells[3].column}) + 1);
        EXPECT_EQ(figure.height(), std::max({cells[0].row, cells[1].row, cells[2].row, cells[3].row}) + 1);
        inTable.insert(cells);
        byCode[figure.code].insert(cells);
    }
    const std::vector<Figure> connected = connectedFourCellShapes();

    // The set drops repeats, so equal sizes prove that no shape is entered twice.
    EXPECT_EQ(inTable.size(), board::kFigures.size());
    EXPECT_EQ(inTable, std::set<Figure>(connected.begin(), connected.end()));
    std::set<int> codes;
    for (const auto& [code, figures] : byCode) {
        codes.insert(code);
        // Any member could be the starting point, because turning and mirroring it reaches all the
        // others. A missing orientation or a foreign shape under the code makes the two sets
        // differ.
        const std::vector<Figure> turned = orientationsOf(*figures.begin());
        EXPECT_EQ(figures, std::set<Figure>(turned.begin(), turned.end())) << code;
    }
    // The inner parentheses keep the commas of the braced list from being read as separate macro
    // arguments.
    EXPECT_EQ(codes, (std::set<int>{figureCode(gameMissionObject::STICK), figureCode(gameMissionObject::SQUARE),
                                    figureCode(gameMissionObject::LONGHORSE), figureCode(gameMissionObject::FATMAN),
                                    figureCode(gameMissionObject::SNAKE)}));
}

TEST(TileDetector, EveryPlacementOfEveryFigureInEveryTouchOrder) {
    std::vector<std::string> mismatches;
    int judged = 0;
    for (const board::Figure& figure : board::kFigures) {
        for (const Figure& placed : placementsOf(cellsOf(figure))) {
            int orderIndex = 0;
            for (const auto& order : touchOrders(placed)) {
                // One kind under every modifier, shifted per order: plain, rotten, poisoned and
                // bomb tomatoes.
                std::vector<int> codes;
                // The modifiers move on by one per order: order 0 uses 0, 1, 2, 3 and order 1 uses
                // 1, 2, 3, 0. No modifier is thus tied to a fixed touch position.
                for (int i = 0; i < 4; ++i) codes.push_back(tilecode::make(24, static_cast<tilecode::Modifier>((i + orderIndex) % 4)));
                ++orderIndex;
                const int answer = classify(order, codes);
                ++judged;
                if (answer != figure.code) {
                    mismatches.push_back(std::to_string(figure.code) + " " + describe(order) + " gave " +
                                         std::to_string(answer));
                }
            }
        }
    }
    // On a 6 by 6 board the two lines have 18 placements each, the square 25, and the eight L,
    // four T and four S orientations 20 each: 36 + 25 + 160 + 80 + 80 = 381. The count guards
    // against loops that silently skip work.
    EXPECT_EQ(judged, 381 * 24);
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches, first: "
                                    << (mismatches.empty() ? "" : mismatches.front());
}

TEST(TileDetector, OneTileOfAnotherKindSpoilsEveryFigure) {
    int judged = 0;
    for (const board::Figure& figure : board::kFigures) {
        for (const Figure& placed : placementsOf(cellsOf(figure))) {
            const std::vector<Cell> cells(placed.begin(), placed.end());
            for (int odd = 0; odd < 4; ++odd) {
                // A rotten corn among rotten apples: same modifier, other kind.
                std::vector<int> codes = {100, 100, 100, 100};
                // Moving the odd tile through all four positions catches a kind test that leaves
                // out one of them.
                codes[odd] = 105;
                ASSERT_EQ(classify(cells, codes), 0) << figure.code << " " << describe(cells);
                ++judged;
            }
        }
    }
    // Each of the 381 placements is judged once per odd position, in one touch order only.
    EXPECT_EQ(judged, 381 * 4);
}

// The codes repeat when there are fewer than four, so {7} means four tiles of code 7 and {0, 1}
// alternates two kinds.
struct DetectorCase {
    const char* what;
    std::vector<Cell> cells;
    std::vector<int> codes;
    std::string figure;  // empty: no figure
};
void PrintTo(const DetectorCase& c, std::ostream* os) { *os << c.what; }

class DetectorCases : public ::testing::TestWithParam<DetectorCase> {};

TEST_P(DetectorCases, GiveTheSameAnswerInEveryTouchOrder) {
    const DetectorCase& c = GetParam();
    const int expected = c.figure.empty() ? 0 : figureCode(c.figure);
    // Exactly the first four cells are read, so every case has to list at least four.
    const Figure cells = {c.cells[0], c.cells[1], c.cells[2], c.cells[3]};
    // Comparing with a set of one value demands both the right answer and the same answer in all
    // 24 orders.
    EXPECT_EQ(answersOverAllOrders(cells, c.codes), std::set<int>{expected});
}

INSTANTIATE_TEST_SUITE_P(
    TileDetector, DetectorCases,
    ::testing::Values(
        DetectorCase{"kinds not codes", {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {0, 100, 200, 200},
                     gameMissionObject::STICK},
        DetectorCase{"gapped column 0 1 4 5", {{0, 0}, {0, 1}, {0, 4}, {0, 5}}, {7},
                     gameMissionObject::STICK},
        DetectorCase{"gapped column 0 2 3 5", {{3, 0}, {3, 2}, {3, 3}, {3, 5}}, {7},
                     gameMissionObject::STICK},
        DetectorCase{"gapped row 0 1 4 5", {{0, 2}, {1, 2}, {4, 2}, {5, 2}}, {7},
                     gameMissionObject::STICK},
        DetectorCase{"gapped row 0 2 3 5", {{0, 5}, {2, 5}, {3, 5}, {5, 5}}, {7},
                     gameMissionObject::STICK},
        DetectorCase{"column 0 1 2 4 is no run", {{0, 0}, {0, 1}, {0, 2}, {0, 4}}, {7}, ""},
        DetectorCase{"diagonal", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0}, ""},
        DetectorCase{"lying S at the bottom", {{0, 1}, {1, 1}, {1, 0}, {2, 0}}, {0},
                     gameMissionObject::SNAKE},
        DetectorCase{"square of mixed modifiers", {{4, 4}, {4, 5}, {5, 4}, {5, 5}},
                     {31, 131, 231, 331}, gameMissionObject::SQUARE},
        DetectorCase{"square of two kinds", {{4, 4}, {4, 5}, {5, 4}, {5, 5}}, {31, 31, 30, 31},
                     ""},
        DetectorCase{"line of four of two kinds", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 1}, ""},
        DetectorCase{"far apart", {{0, 0}, {5, 5}, {0, 5}, {5, 0}}, {3}, ""},
        DetectorCase{"three in a column and one far off", {{2, 1}, {2, 2}, {2, 3}, {5, 5}}, {3},
                     ""}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(TileDetector, GappedTShapeAnswerDependsOnTouchOrder) {
    const std::vector<int> apples = {0};
    // Rows 0, 2 and 4 have gaps but sum to 6, so they pass as a line of three. The fourth tile
    // lies beside row 2.
    const Cell top{0, 4}, middle{0, 2}, bottom{0, 0}, beside{1, 2};

    // Here the row 2 tile is touched second, between the other two, and the tile beside it makes
    // the shape a T.
    EXPECT_EQ(classify({bottom, middle, top, beside}, apples),
              figureCode(gameMissionObject::FATMAN));
    // Now row 4 is touched second and row 2 third. The same cells are judged as an L, because the
    // line keeps its tiles in touch order rather than sorting them.
    EXPECT_EQ(classify({bottom, top, middle, beside}, apples),
              figureCode(gameMissionObject::LONGHORSE));
    EXPECT_EQ(answersOverAllOrders({bottom, middle, top, beside}, apples),
              (std::set<int>{figureCode(gameMissionObject::FATMAN),
                             figureCode(gameMissionObject::LONGHORSE)}));
}

TEST(TileDetector, ReadsOnlyTheFirstFourTiles) {
    Selection stickThenOther({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {5, 5}}, {9, 9, 9, 9, 10});
    // The first four tiles are (5,5) and three of the line. The fifth would complete the stick but
    // must not be looked at.
    Selection otherThenStick({{5, 5}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}, {9});

    EXPECT_EQ(TileDetector::checkTetrisObjects(stickThenOther.tiles()),
              figureCode(gameMissionObject::STICK));
    EXPECT_EQ(TileDetector::checkTetrisObjects(otherThenStick.tiles()), 0);
}

TEST(TileDetector, SelectionsShorterThanFourFormNothing) {
    // The three tiles share a kind and lie in a line, so only their number can be the reason for
    // the refusals.
    const std::vector<Cell> line = {{0, 0}, {0, 1}, {0, 2}};
    // The bound is inclusive, so the selections run from no tile at all up to all three.
    for (std::size_t size = 0; size <= line.size(); ++size) {
        Selection selection({line.begin(), line.begin() + size}, {2});
        auto& tiles = selection.tiles();
        EXPECT_EQ(TileDetector::checkTetrisObjects(tiles), 0) << size;
        EXPECT_FALSE(TileDetector::isAllSameColor(tiles)) << size;
        EXPECT_FALSE(TileDetector::isStick(tiles)) << size;
        EXPECT_FALSE(TileDetector::isSquare(tiles)) << size;
        EXPECT_FALSE(TileDetector::isSnake(tiles)) << size;
        EXPECT_TRUE(TileDetector::findThreeConsecutive(tiles).tiles.empty()) << size;
    }
}

TEST(TileDetector, PredicatesJudgeCellsWhateverTheKinds) {
    // The figure tests look only at cells; kinds are checkTetrisObjects' first test.
    Selection mixedStick({{1, 0}, {1, 1}, {1, 2}, {1, 3}}, {0, 1, 2, 3});
    // The touch order goes to the opposite corner first, so isSquare cannot rely on neighbouring
    // tiles following one another.
    Selection mixedSquare({{2, 2}, {3, 3}, {2, 3}, {3, 2}}, {0, 1, 2, 3});
    Selection mixedSnake({{0, 0}, {0, 1}, {1, 1}, {1, 2}}, {0, 1, 2, 3});

    EXPECT_FALSE(TileDetector::isAllSameColor(mixedStick.tiles()));
    EXPECT_TRUE(TileDetector::isStick(mixedStick.tiles()));
    EXPECT_TRUE(TileDetector::isSquare(mixedSquare.tiles()));
    EXPECT_FALSE(TileDetector::isSquare(mixedSnake.tiles()));
    EXPECT_TRUE(TileDetector::isSnake(mixedSnake.tiles()));
    EXPECT_FALSE(TileDetector::isSnake(mixedSquare.tiles()));
    // isSnake accepts these cells, so the 0 comes from the four different kinds alone.
    EXPECT_EQ(TileDetector::checkTetrisObjects(mixedSnake.tiles()), 0);
}

// lineSum adds up the coordinates that vary along the line: rows 3, 4 and 5 of a column give 12.
// The order lists the three line tiles first and the leftover tile last.
struct LineCase {
    const char* what;
    std::vector<Cell> cells;
    std::vector<int> order;  // expected tiles of the ConsObject, as touch positions; empty: none
    bool horizontal;
    int lineSum;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class ThreeConsecutiveCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(ThreeConsecutiveCases, FindTheTripleOfTheFirstPassingTry) {
    const LineCase& c = GetParam();
    Selection selection(c.cells, {4});
    const TestConsObject line = TileDetector::findThreeConsecutive(selection.tiles());

    std::vector<TestTile*> expected;
    for (int index : c.order) expected.push_back(selection.tile(index));
    // Compares addresses, so the line has to refer to the selection's own tiles and not to copies.
    // The selection must therefore live as long as the line.
    EXPECT_EQ(line.tiles, expected);
    // Without a line the direction and the sum carry no meaning; those cases list false and 0 just
    // to fill the fields.
    if (!expected.empty()) {
        EXPECT_EQ(line.horizontal, c.horizontal);
        EXPECT_EQ(line.lineSum, c.lineSum);
    }
}

// Triples are tried as t0 t1 t2, t0 t1 t3, t1 t2 t3, t0 t2 t3. In "try 3 before try 4" the rows
// are 3, 0, 1, 2: the first two sums, 4 and 5, are not divisible by three, the third is 3 and
// wins, although the fourth, 6, would pass as well.
INSTANTIATE_TEST_SUITE_P(
    TileDetector, ThreeConsecutiveCases,
    ::testing::Values(
        LineCase{"column t0 t1 t2", {{0, 0}, {0, 1}, {0, 2}, {1, 0}}, {0, 1, 2, 3}, false, 3},
        LineCase{"column t0 t1 t3", {{0, 0}, {0, 1}, {1, 0}, {0, 2}}, {0, 1, 3, 2}, false, 3},
        LineCase{"column t1 t2 t3", {{1, 3}, {0, 3}, {0, 4}, {0, 5}}, {1, 2, 3, 0}, false, 12},
        LineCase{"column t0 t2 t3", {{0, 0}, {1, 0}, {0, 1}, {0, 2}}, {0, 2, 3, 1}, false, 3},
        LineCase{"row t0 t1 t2", {{0, 0}, {1, 0}, {2, 0}, {0, 1}}, {0, 1, 2, 3}, true, 3},
        LineCase{"row t0 t1 t3", {{3, 5}, {4, 5}, {4, 4}, {5, 5}}, {0, 1, 3, 2}, true, 12},
        LineCase{"row t1 t2 t3", {{1, 1}, {0, 0}, {1, 0}, {2, 0}}, {1, 2, 3, 0}, true, 3},
        LineCase{"row t0 t2 t3", {{2, 2}, {3, 3}, {3, 2}, {4, 2}}, {0, 2, 3, 1}, true, 9},
        // Four in one column: several tries pass, the first one listed wins.
        LineCase{"try 1 before try 2", {{0, 0}, {0, 1}, {0, 2}, {0, 5}}, {0, 1, 2, 3}, false, 3},
        LineCase{"try 2 when try 1 fails", {{0, 0}, {0, 1}, {0, 3}, {0, 2}}, {0, 1, 3, 2}, false,
                 3},
        LineCase{"try 3 before try 4", {{0, 3}, {0, 0}, {0, 1}, {0, 2}}, {1, 2, 3, 0}, false, 3},
        LineCase{"gapped triple passes", {{0, 0}, {0, 2}, {0, 4}, {1, 2}}, {0, 1, 2, 3}, false,
                 6},
        LineCase{"sum not divisible", {{0, 0}, {0, 1}, {0, 3}, {1, 1}}, {}, false, 0},
        LineCase{"square has no line", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {}, false, 0}),
    [](const auto& info) { return caseName(info.param.what); });

TEST(TileDetector, LongHorseAndFatmanJudgeTheFourthTile) {
    // The three selections share the line (2,1) (2,2) (2,3) and differ in the last tile: beside
    // its end, beside its middle, and two columns away from it.
    Selection ell({{2, 1}, {2, 2}, {2, 3}, {3, 3}}, {6});
    Selection tee({{2, 1}, {2, 2}, {2, 3}, {1, 2}}, {6});
    Selection detached({{2, 1}, {2, 2}, {2, 3}, {4, 2}}, {6});

    const TestConsObject ellLine = TileDetector::findThreeConsecutive(ell.tiles());
    const TestConsObject teeLine = TileDetector::findThreeConsecutive(tee.tiles());
    const TestConsObject detachedLine = TileDetector::findThreeConsecutive(detached.tiles());

    EXPECT_TRUE(TileDetector::isLongHorse(ellLine));
    EXPECT_FALSE(TileDetector::isFatman(ellLine));
    EXPECT_TRUE(TileDetector::isFatman(teeLine));
    EXPECT_FALSE(TileDetector::isLongHorse(teeLine));
    EXPECT_FALSE(TileDetector::isLongHorse(detachedLine));
    EXPECT_FALSE(TileDetector::isFatman(detachedLine));
}

TEST(TileDetector, EmptyLineIsNeitherLongHorseNorFatman) {
    // findThreeConsecutive returns such an empty object when no triple passes, so both predicates
    // have to cope with a line that has no tiles.
    const TestConsObject empty;
    EXPECT_FALSE(TileDetector::isLongHorse(empty));
    EXPECT_FALSE(TileDetector::isFatman(empty));
}
