// The board manager: the tile table, selection and its resolution, removal with flights and the
// column rebuild, poisoned tiles, rows of one kind and the move check.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "game/CellLayout.h"
#include "TileTestSupport.h"
#include "board/TileDetector.h"
#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/Random.h"
#include "engine/headless/Runtime.h"

using namespace tiletest;
using boardtest::BoardCodes;
using boardtest::Cell;
using engine::Vec2;

namespace {

const Vec2 kTarget(270, 800);

// values[i] belongs to cells[i], so values must be at least as long as cells; nothing checks it.
// The board is a copy and the caller's stays unchanged.
BoardCodes withCodes(BoardCodes codes, const std::vector<Cell>& cells, const std::vector<int>& values) {
    for (size_t i = 0; i < cells.size(); ++i) codes[boardtest::boardIndex(cells[i])] = values[i];
    return codes;
}

BoardCodes withCode(BoardCodes codes, const std::vector<Cell>& cells, int value) {
    return withCodes(codes, cells, std::vector<int>(cells.size(), value));
}

// Runs from column 0 upwards, so a list of values handed to withCodes with it reads like the row
// on the screen.
std::vector<Cell> row(int r) {
    std::vector<Cell> cells;
    for (int column = 0; column < board::kSide; ++column) cells.push_back({column, r});
    return cells;
}

// A lying S in the two bottom rows, in a touch order that is not the board order.
const std::vector<Cell> kSnake = {{1, 0}, {0, 1}, {2, 0}, {1, 1}};
// The lowest four cells of column 0. On the board without a move they hold more than one kind, so
// a full selection of them fails; shorter runs of them serve the touch end test.
const std::vector<Cell> kTwoKinds = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};

class TileManagerTest : public BoardTest {
protected:
    // With a single entry, any roll gives the same food, so the code of a refilled tile is known
    // in advance: 24 for the tomato table.
    Table cheese{{"DEFAULT", "CHEESE", 100}};
    Table tomato{{"DEFAULT", "TOMATO", 100}};

    // Checks that a tile's index, grid position and home position agree. It looks at the home
    // position and not at where the node is drawn, so it also holds while tiles are still falling.
    void expectBoardOrder() const {
        // A failed ASSERT leaves only this helper, not the calling test; it is here to keep the
        // loop from indexing past a short list.
        ASSERT_EQ(manager->allTiles.size(), static_cast<size_t>(board::kCells));
        for (int i = 0; i < board::kCells; ++i) {
            const TileNode* tile = manager->allTiles[i];
            EXPECT_EQ(tile->gridPosition, board::gridPositionOf(board::columnOf(i), board::rowOf(i))) << i;
            EXPECT_EQ(tile->homePosition, cellCentre(board::columnOf(i), board::rowOf(i))) << i;
        }
    }

    // The tiles are stored column by column with row 0 first, so column 2 is the run of indexes 12
    // to 17.
    std::vector<TileNode*> columnTiles(int column) const {
        const auto first = manager->allTiles.begin() + board::indexOf(column, 0);
        return {first, first + board::kSide};
    }
};

// [SECTION] The tile table

TEST_F(TileManagerTest, ConstructorKeepsTheTableAndSortsItsDistinctNames) {
    // APPLE is listed twice and the names are out of order, so the table must come back as given
    // while the name list must be both sorted and free of repeats.
    Table table{{"POISON", "TOMATO", 10}, {"DEFAULT", "APPLE", 40}, {"ROTTEN", "CORN", 30}, {"DEFAULT", "APPLE", 20}};
    TileManager board(table.pointers());
    EXPECT_EQ(board.dynamicObjects, table.pointers());
    EXPECT_EQ(board.objectNames, (std::vector<std::string>{"APPLE", "CORN", "TOMATO"}));
    EXPECT_EQ(board.tutorialShapeCount, 0);
    EXPECT_FALSE(board.tutorialMode);
    EXPECT_TRUE(board.allTiles.empty());
    EXPECT_TRUE(board.activeTiles.empty());
    EXPECT_EQ(board.delegate, nullptr);
}

struct Entry {
    const char* type;
    const char* name;
    int probability;
};
// One tile table with the rule it should follow. The rule gets the same random numbers as the
// manager, so each draw can be checked exactly and not just by its frequency.
struct DrawCase {
    const char* what;
    std::vector<Entry> table;
    // The code for a roll of 0..100 and the name index drawn after it for a poisoned tile.
    std::function<int(int roll, int nameIndex)> expected;
    std::set<int> codesSeen;  // every one must come up in the sample
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.what; }

class TileTableTest : public ::testing::TestWithParam<DrawCase> {};

TEST_P(TileTableTest, DrawsFollowTheRollThroughTheTable) {
    const DrawCase& c = GetParam();
    // The manager works on raw pointers and these entries own the objects. Being declared before
    // the board, they are destroyed after it.
    std::vector<std::unique_ptr<GameLevelDynamic>> entries;
    std::vector<GameLevelDynamic*> table;
    for (const Entry& e : c.table) {
        entries.push_back(std::make_unique<GameLevelDynamic>(e.type, e.name, e.probability));
        table.push_back(entries.back().get());
    }
    TileManager board(table);
    std::set<int> seen;
    for (std::uint64_t seed = 0; seed < 400; ++seed) {
        // The test draws the two numbers itself, then seeds again with the same value so that the
        // manager draws them too. This ties the test to the manager's draws: a roll of 0 to 100
        // first, then a name index for a poisoned tile. An extra draw or another order breaks it.
        engine::seedRandom(seed);
        const int roll = engine::randomInt(0, 100);
        const int nameIndex = engine::randomInt(0, static_cast<int>(board.objectNames.size()) - 1);
        engine::seedRandom(seed);
        const int code = board.giveRandomTileClass();
        ASSERT_EQ(code, c.expected(roll, nameIndex)) << "roll " << roll << ", name " << nameIndex;
        seen.insert(code);
    }
    // Comparing the whole set shows that 400 seeds reached each expected code; otherwise a branch
    // of the rule could go untested.
    EXPECT_EQ(seen, c.codesSeen);
}

// Probabilities add up along the table and each limit is inclusive. With 50 and 50, rolls 0 to 50
// give the apple and 51 to 100 the rotten corn, code 105. With 20 and 30 the sum stops at 50, and
// the last entry takes rolls 21 to 100. A POISON entry's own name is not used for the food: any
// name of the table can come, so POISON CORN gives 200 or 205.
INSTANTIATE_TEST_SUITE_P(
    Tables, TileTableTest,
    ::testing::Values(
        DrawCase{"AppleUpTo50ThenRottenCorn",
                 {{"DEFAULT", "APPLE", 50}, {"ROTTEN", "CORN", 50}},
                 [](int roll, int) { return roll <= 50 ? 0 : 105; },
                 {0, 105}},
        DrawCase{"PoisonTakesItsOnlyName", {{"POISON", "TOMATO", 100}}, [](int, int) { return 224; }, {224}},
        DrawCase{"PoisonTakesAnyNameOfTheTable",
                 {{"DEFAULT", "APPLE", 30}, {"POISON", "CORN", 70}},
                 [](int roll, int name) { return roll <= 30 ? 0 : (name == 0 ? 200 : 205); },
                 {0, 200, 205}},
        DrawCase{"TheLastEntryCoversAShortTable",
                 {{"DEFAULT", "APPLE", 20}, {"BOMB", "RICE", 30}},
                 [](int roll, int) { return roll <= 20 ? 0 : 331; },
                 {0, 331}},
        DrawCase{"UnknownNamesArePlainApples", {{"SPOILED", "FISHCAKE", 100}}, [](int, int) { return 0; }, {0}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(TileManagerEmptyTable, GivesPlainApplesAndSaysSo) {
    // The recorder has to exist before the manager, because the message is already expected once
    // the constructor has run.
    engine::headless::LogRecorder log;
    TileManager board(std::vector<GameLevelDynamic*>{});
    EXPECT_TRUE(log.contains("tile table is empty"));
    EXPECT_EQ(board.giveRandomTileClass(), 0);
}

// [SECTION] Selection

TEST_F(TileManagerTest, DraggingOverATileTwiceSelectsItOnce) {
    buildBoard(boardtest::boardWithoutMove(), cheese.pointers());
    // Two touch points on the same tile, as in a slow drag. The second adds neither a selection
    // nor a sound, and with fewer than four tiles nothing is reported yet.
    touch({{2, 2}, {2, 2}});
    ASSERT_EQ(manager->activeTiles.size(), 1u);
    EXPECT_EQ(manager->activeTiles[0], tileAt(2, 2));
    EXPECT_TRUE(tileAt(2, 2)->selected);
    EXPECT_EQ(playedCount("tile.mp3"), 1u);
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(TileManagerTest, AFifthTileAndATouchEndAfterFourAreIgnored) {
    buildBoard(boardtest::boardWithoutMove(), cheese.pointers());
    touch(kTwoKinds);
    // A copy taken after the fourth tile has been resolved. The later touch and touch end must
    // leave the list exactly like this.
    const auto reports = delegate.reports;
    touch({{3, 3}});
    manager->tilesTouchEnded(cellCentre(3, 3));
    EXPECT_EQ(manager->activeTiles.size(), 4u);
    EXPECT_FALSE(tileAt(3, 3)->selected);
    for (const Cell& cell : kTwoKinds) EXPECT_TRUE(tileAt(cell.column, cell.row)->selected);
    EXPECT_EQ(delegate.reports, reports);
}

TEST_F(TileManagerTest, LockedTilesGapsAndTheOutsideSelectNothing) {
    buildBoard(boardtest::boardWithoutMove(), cheese.pointers());
    // An inactive tile is what grid() gives out as locked.
    tileAt(1, 1)->isActive = false;
    manager->tilesTouched(cellCentre(1, 1));
    // The midpoint of two neighbouring centres lies in the gap between the tiles, so it belongs to
    // neither.
    manager->tilesTouched((cellCentre(3, 3) + cellCentre(4, 3)) / 2);  // between two tiles
    manager->tilesTouched({-50, -50});
    EXPECT_TRUE(manager->activeTiles.empty());
    EXPECT_FALSE(tileAt(1, 1)->selected);
    EXPECT_EQ(playedCount("tile.mp3"), 0u);
}

class TouchEndTest : public TileManagerTest, public ::testing::WithParamInterface<int> {};

TEST_P(TouchEndTest, FewerThanFourTilesAreDroppedAndReportedAsAFailure) {
    buildBoard(boardtest::boardWithoutMove(), cheese.pointers());
    // With the parameter 0 no tile is touched at all, and the touch end still has to report a
    // failure.
    const std::vector<Cell> cells(kTwoKinds.begin(), kTwoKinds.begin() + GetParam());
    touch(cells);
    manager->tilesTouchEnded({0, 0});
    EXPECT_TRUE(manager->activeTiles.empty());
    for (const TileNode* tile : manager->allTiles) EXPECT_FALSE(tile->selected);
    // A selection that is too short gives this one report, without the check and end reports that
    // frame the result of four tiles.
    EXPECT_EQ(delegate.reports, std::vector<std::string>{"failed"});
    touch(cells);  // the same tiles can be selected again at once
    EXPECT_EQ(manager->activeTiles.size(), cells.size());
}

INSTANTIATE_TEST_SUITE_P(ZeroToThree, TouchEndTest, ::testing::Values(0, 1, 2, 3));

// [SECTION] Resolution

TEST_F(TileManagerTest, AShapeIsReportedBetweenTheCheckAndTheEnd) {
    // Kinds, not codes: a rotten and a poisoned apple complete the S.
    buildBoard(withCodes(boardtest::boardWithoutMove(), kSnake, {0, 100, 200, 0}), cheese.pointers());
    // The fourth touch resolves the selection by itself, so no touch end is sent.
    touch(kSnake);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"checks", "shape 27", "ended 1"}));
    // The selection stays, selected, until the scene lets go of it.
    ASSERT_EQ(manager->activeTiles.size(), 4u);
    for (const TileNode* tile : manager->activeTiles) EXPECT_TRUE(tile->selected);
    // The manager keeps the four tiles after its last report; this call empties the list and
    // clears their selected flags. Until then further touches are ignored.
    manager->tileShapeDecided();
    EXPECT_TRUE(manager->activeTiles.empty());
    for (const TileNode* tile : manager->allTiles) EXPECT_FALSE(tile->selected);
}

TEST_F(TileManagerTest, TwoKindsAreAFailureBeforeTheEnd) {
    buildBoard(boardtest::boardWithoutMove(), cheese.pointers());
    touch(kTwoKinds);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"checks", "failed", "ended 0"}));
    // The failed selection is also kept until it is released, here by clearActiveTiles.
    manager->clearActiveTiles();
    EXPECT_TRUE(manager->activeTiles.empty());
    EXPECT_FALSE(tileAt(0, 0)->selected);
}

TEST_F(TileManagerTest, TheTutorialBoardCountsItsShapes) {
    // A standing line in column 2, filled with plain tomatoes, which is reported as shape 29.
    const std::vector<Cell> stick = {{2, 2}, {2, 3}, {2, 4}, {2, 5}};
    buildBoard(withCode(boardtest::boardWithoutMove(), stick, 24), cheese.pointers());
    manager->tutorialMode = true;
    // Drawing a shape removes no tiles, so the same line can be drawn twice. The count is reported
    // after the shape and before the end.
    for (int shape = 1; shape <= 2; ++shape) {
        delegate.reports.clear();
        touch(stick);
        EXPECT_EQ(delegate.reports,
                  (std::vector<std::string>{"checks", "shape 29", "tutorial " + std::to_string(shape), "ended 1"}));
        // Without this release the four tiles would stay selected and the next round's touches
        // would do nothing.
        manager->tileShapeDecided();
    }
    delegate.reports.clear();
    // A failure in tutorial mode gives no tutorial report and leaves the count at 2.
    touch(kTwoKinds);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"checks", "failed", "ended 0"}));
    EXPECT_EQ(manager->tutorialShapeCount, 2);
}

// [SECTION] Removal and refill

TEST_F(TileManagerTest, RemovedTilesComeBackAsTheTopCellsOfTheirColumn) {
    const BoardCodes codes = boardtest::boardWithoutMove();
    buildBoard(codes, tomato.pointers());
    // The node pointers from before the removal. Tiles are moved and reused, so identity is
    // checked by pointer and not by code.
    const std::vector<TileNode*> before = manager->allTiles;
    tileAt(0, 1)->setSelected(true);
    tileAt(0, 3)->setSelected(true);
    manager->removeUsedObjects(kTarget);

    // The tiles of rows 0, 2, 4 and 5 close up at the bottom in their old order, and the two
    // removed ones follow as rows 4 and 5, the lower one first.
    EXPECT_EQ(columnTiles(0),
              (std::vector<TileNode*>{before[0], before[2], before[4], before[5], before[1], before[3]}));
    // Everything from index 6 on is another column and must keep both its nodes and their order.
    EXPECT_EQ(std::vector<TileNode*>(manager->allTiles.begin() + board::kSide, manager->allTiles.end()),
              std::vector<TileNode*>(before.begin() + board::kSide, before.end()));
    expectBoardOrder();
    // The reports carry the codes the tiles had when they were removed, not the tomatoes that
    // replace them.
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"collected " + std::to_string(codes[1]),
                                                          "collected " + std::to_string(codes[3])}));
    // The old rows of the tiles now in rows 0 to 3. In column 0 a row number is also the board
    // index, so it can be used on codes directly.
    const int keptRows[] = {0, 2, 4, 5};
    for (int r = 0; r < board::kSide; ++r) {
        EXPECT_FALSE(tileAt(0, r)->selected);
        EXPECT_EQ(tileAt(0, r)->tileClass, r < 4 ? codes[keptRows[r]] : 24) << r;
    }
    // Home positions are already right before this step; the nodes themselves need the time to
    // fall to them.
    runtime.step(0.3);
    for (const TileNode* tile : manager->allTiles) EXPECT_EQ(tile->getPosition(), tile->homePosition);
}

TEST_F(TileManagerTest, CollectionsComeColumnByColumnEachBeforeItsNewCode) {
    // The cells are listed out of board order. Sorted by column and then row they are {0, 5}, {1,
    // 0}, {3, 1} and {3, 4}, whose codes are 1, 2, 3 and 4, so the reports must count upwards.
    const std::vector<Cell> cells = {{3, 4}, {0, 5}, {3, 1}, {1, 0}};
    buildBoard(withCodes(boardtest::boardWithoutMove(), cells, {4, 1, 3, 2}), tomato.pointers());
    for (const Cell& cell : cells) tileAt(cell.column, cell.row)->setSelected(true);
    std::vector<long> refilledAtReport;
    // Counts at each report how many tiles already hold the new code 24. The result 0, 1, 2, 3
    // shows that a tile is reported before it gets its new code, and that the tiles reported
    // earlier have theirs.
    delegate.onReport = [&](const std::string&) {
        refilledAtReport.push_back(std::count_if(manager->allTiles.begin(), manager->allTiles.end(),
                                                 [](const TileNode* tile) { return tile->tileClass == 24; }));
    };
    manager->removeUsedObjects(kTarget);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"collected 1", "collected 2", "collected 3", "collected 4"}));
    EXPECT_EQ(refilledAtReport, (std::vector<long>{0, 1, 2, 3}));
    expectBoardOrder();
}

TEST_F(TileManagerTest, FlightsGoToTheTargetAndRottenOnesLeaveAtTheBottomLeft) {
    buildBoard(withCodes(boardtest::boardWithoutMove(), {{0, 0}, {4, 2}}, {124, 5}), cheese.pointers());
    tileAt(0, 0)->setSelected(true);
    tileAt(4, 2)->setSelected(true);
    manager->removeUsedObjects(kTarget);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"collected 124", "collected 5"}));

    // The flights come in the order of removal, so the rotten tomato of column 0 is first and the
    // corn of column 4 second.
    const auto flying = flights();
    ASSERT_EQ(flying.size(), 2u);
    engine::Sprite* rotten = flying[0];
    engine::Sprite* corn = flying[1];
    // The image depends on the kind alone: code 124 flies as the same tomato as code 24.
    EXPECT_EQ(rotten->getImageName(), "tomato.png");
    EXPECT_EQ(corn->getImageName(), "corn.png");
    EXPECT_EQ(rotten->getPosition(), cellCentre(0, 0));
    EXPECT_EQ(corn->getPosition(), cellCentre(4, 2));
    // A flight starts at the height of a tile, so the food seems to leave the board at the size it
    // had there.
    EXPECT_FLOAT_EQ(corn->getScaleY(), kTileSize / kFoodHeight);

    // The times add up: the food has grown to 1.6 at 0.2 s, has shrunk to 0.6 and arrived at 0.5
    // s, and is gone by 0.6 s.
    runtime.step(0.2);
    EXPECT_NEAR(corn->getScale(), 1.6f, 1e-4);
    runtime.step(0.3);
    EXPECT_NEAR(corn->getScale(), 0.6f, 1e-4);
    EXPECT_NEAR(rotten->getPositionX(), 0, 1e-3);
    // The rotten food ends one food height below the lower edge, whatever target was passed.
    EXPECT_NEAR(rotten->getPositionY(), -kFoodHeight, 1e-3);
    EXPECT_NEAR(corn->getPositionX(), kTarget.x, 1e-3);
    EXPECT_NEAR(corn->getPositionY(), kTarget.y, 1e-3);
    runtime.step(0.1);
    // The sprites may be freed by now, so flights() is asked again and the old pointers are not
    // used.
    EXPECT_TRUE(flights().empty());
    EXPECT_EQ(layer->getChildrenCount(), static_cast<size_t>(board::kCells));
}

TEST_F(TileManagerTest, TheTutorialBoardKeepsRemovedTilesInvisibleWithTheirCodes) {
    const std::vector<Cell> removed = {{2, 2}, {2, 4}};
    buildBoard(withCode(boardtest::boardWithoutMove(), removed, 24), cheese.pointers());
    manager->tutorialMode = true;
    const std::vector<TileNode*> before = columnTiles(2);
    for (const Cell& cell : removed) tileAt(cell.column, cell.row)->setSelected(true);
    manager->removeUsedObjects(kTarget);

    // Rows 2 and 4 are taken out, so rows 0, 1, 3 and 5 close up and the two removed nodes end on
    // top, as on a normal board.
    EXPECT_EQ(columnTiles(2),
              (std::vector<TileNode*>{before[0], before[1], before[3], before[5], before[2], before[4]}));
    expectBoardOrder();
    for (const TileNode* tile : manager->allTiles) EXPECT_EQ(tile->getPosition(), tile->homePosition);  // at once
    // The cheese table would have given another code, so 24 shows that the removed tiles were not
    // dealt again.
    EXPECT_EQ(tileAt(2, 4)->tileClass, 24);
    EXPECT_EQ(tileAt(2, 5)->tileClass, 24);
    EXPECT_EQ(tileAt(2, 5)->getOpacity(), 0);
    EXPECT_EQ(delegate.reports, (std::vector<std::string>{"collected 24", "collected 24"}));
    EXPECT_EQ(flights().size(), 2u);
}

// [SECTION] Poisoned tiles

TEST_F(TileManagerTest, PoisonedTilesMoveOnToTheNextNameOfTheTable) {
    // The step goes through the sorted names APPLE, CORN, TOMATO and wraps at the end: poisoned
    // corn 205 becomes tomato 224, and tomato 224 becomes apple 200.
    Table table{{"DEFAULT", "APPLE", 40}, {"DEFAULT", "CORN", 30}, {"POISON", "TOMATO", 30}};
    const std::vector<Cell> cells = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    buildBoard(withCodes(boardtest::boardWithoutMove(), cells, {205, 224, 231, 5}), table.pointers());
    manager->changePoisonClassObjects();
    EXPECT_EQ(tileAt(0, 0)->tileClass, 224);
    EXPECT_EQ(tileAt(0, 1)->tileClass, 200);
    EXPECT_EQ(tileAt(0, 2)->tileClass, 231);  // rice is not among the names
    // Plain corn has a name in the table but no poison modifier, so it stays.
    EXPECT_EQ(tileAt(0, 3)->tileClass, 5);
    // The code changes at once; poisonKind is read after the change animation has had time to run.
    runtime.step(0.3);
    EXPECT_EQ(tileAt(0, 0)->poisonKind, 24);
    // The second call starts from 224 and takes the same tile over the end of the list.
    manager->changePoisonClassObjects();
    EXPECT_EQ(tileAt(0, 0)->tileClass, 200);
}

TEST_F(TileManagerTest, WithASingleNameAPoisonedTileGetsItsOwnCodeAgain) {
    Table table{{"POISON", "TOMATO", 100}};
    buildBoard(withCode(boardtest::boardWithoutMove(), {{3, 3}}, 224), table.pointers());
    manager->changePoisonClassObjects();
    // The next name after the only one is that name again, so the code cannot show that anything
    // happened. The running action does.
    EXPECT_EQ(tileAt(3, 3)->tileClass, 224);
    EXPECT_EQ(tileAt(3, 3)->getNumberOfRunningActions(), 1u);  // the change animation
    EXPECT_EQ(tileAt(3, 2)->getNumberOfRunningActions(), 0u);
}

// [SECTION] Rows of one kind

TEST_F(TileManagerTest, WholeRowsOfOneKindAreSelectedAndReported) {
    BoardCodes codes = withCode(boardtest::boardWithoutMove(), row(0), 7);
    // The codes 12, 112, 212 and 312 are one kind with different modifiers, so this row counts as
    // whole just like the plain row 0.
    codes = withCodes(codes, row(3), {12, 112, 212, 312, 12, 12});
    buildBoard(codes, cheese.pointers());
    manager->markSameColorLines(kTarget);
    // Selected must mean exactly rows 0 and 3, in each column; the two rows together give a single
    // report.
    for (int i = 0; i < board::kCells; ++i) {
        EXPECT_EQ(manager->allTiles[i]->selected, board::rowOf(i) == 0 || board::rowOf(i) == 3) << i;
    }
    EXPECT_EQ(delegate.reports, std::vector<std::string>{"cleared"});
}

TEST_F(TileManagerTest, ABoardWithoutRowsOfOneKindSaysItIsFinished) {
    // Five of the six cells match, one short of a whole row, so nothing is selected and the other
    // report comes.
    buildBoard(withCode(boardtest::boardWithoutMove(), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 7), cheese.pointers());
    manager->markSameColorLines(kTarget);
    for (const TileNode* tile : manager->allTiles) EXPECT_FALSE(tile->selected);
    EXPECT_EQ(delegate.reports, std::vector<std::string>{"finished"});
}

TEST_F(TileManagerTest, RowsOfOneKindClearInACascadeUntilNoneIsLeft) {
    engine::seedRandom(3);
    Table table{{"DEFAULT", "CHEESE", 50}, {"DEFAULT", "EGG", 50}};
    buildBoard(withCode(boardtest::boardWithoutMove(), row(2), 0), table.pointers());
    // buildBoard creates the manager, so this delegate can only be connected afterwards. The test
    // itself makes just the first call; the rest of the cascade follows as the clock runs.
    PacedDelegate paced(layer, kTarget);
    paced.manager = manager.get();
    manager->delegate = &paced;
    manager->markSameColorLines(kTarget);
    runtime.step(10);

    // Stops the test if there are fewer than seven reports, since the next lines read indexes 0 to
    // 6: one for the cleared row and one for each of its apples.
    ASSERT_GT(paced.reports.size(), static_cast<size_t>(board::kSide));
    EXPECT_EQ(paced.reports[0], "cleared");
    for (int i = 1; i <= board::kSide; ++i) EXPECT_EQ(paced.reports[i], "collected 0");
    EXPECT_GE(paced.moveChecks, 1);
    // The end state is checked as a whole: no full row left, a move to make, nothing selected and
    // each tile at rest in its place.
    EXPECT_TRUE(TileDetector::allSameColorLineNumbers(manager->allTiles).empty());
    EXPECT_TRUE(manager->isMoveAvailible());
    expectBoardOrder();
    for (const TileNode* tile : manager->allTiles) {
        EXPECT_FALSE(tile->selected);
        EXPECT_EQ(tile->getPosition(), tile->homePosition);
    }
}

// [SECTION] Moves

TEST_F(TileManagerTest, IsMoveAvailibleSearchesTheBoardInBoardOrder) {
    buildBoard(boardtest::boardWithoutMove(), cheese.pointers());
    EXPECT_FALSE(manager->isMoveAvailible());
    // A gapped line passes the shape detector but is no move.
    for (int r : {0, 1, 4, 5}) tileAt(5, r)->tileClass = 0;
    EXPECT_FALSE(manager->isMoveAvailible());
    // A T of apples of every type.
    const std::vector<Cell> t = {{0, 0}, {0, 1}, {0, 2}, {1, 1}};
    // The index serves as the modifier, so the T is made of codes 0, 100, 200 and 300, and it is a
    // move only if kinds are compared.
    for (size_t i = 0; i < t.size(); ++i) tileAt(t[i].column, t[i].row)->tileClass = tilecode::make(0, static_cast<tilecode::Modifier>(i));
    EXPECT_TRUE(manager->isMoveAvailible());
}

TEST_F(TileManagerTest, TheGridReadsEveryTilesCodeAndLockAsTheyAreNow) {
    const BoardCodes codes = boardtest::boardWithoutMove();
    buildBoard(codes, cheese.pointers());
    tileAt(3, 4)->isActive = false;
    tileAt(1, 2)->tileClass = 224;  // changed behind the manager's back
    // Taken after both changes: the grid must be read from the tiles and not from codes remembered
    // when the board was built.
    const board::Grid grid = manager->grid();
    for (int i = 0; i < board::kCells; ++i) {
        const Cell cell{board::columnOf(i), board::rowOf(i)};
        const bool changed = cell == Cell{1, 2};
        EXPECT_EQ(grid.codes[i], changed ? 224 : codes[i]) << i;
        EXPECT_EQ(grid.locked[i], (cell == Cell{3, 4})) << i;
    }
}

TEST_F(TileManagerTest, ABoardNotDealtInFullHasNoRowsNeedsNoDealAndRemovesNothing) {
    const BoardCodes codes = boardtest::boardWithoutMove();
    buildBoard(codes, cheese.pointers());
    // Leaves 35 of 36 tiles in the list, taking off the last one, column 5 row 5. The remaining
    // indexes still match their cells.
    manager->allTiles.pop_back();
    // No move: a full board would be dealt again.
    EXPECT_TRUE(manager->checkMoveAvailible());
    // The codes must be unchanged: an incomplete board counts as having a move, so no new deal
    // starts and nothing is reported.
    for (size_t i = 0; i < manager->allTiles.size(); ++i) EXPECT_EQ(manager->allTiles[i]->tileClass, codes[i]);
    EXPECT_TRUE(delegate.reports.empty());

    // A row of one kind and a selected tile: a full board would select the row and recycle the tile.
    for (const Cell& cell : row(0)) tileAt(cell.column, cell.row)->tileClass = 7;
    tileAt(3, 3)->setSelected(true);
    const std::vector<TileNode*> before = manager->allTiles;
    manager->markSameColorLines(kTarget);
    manager->removeUsedObjects(kTarget);
    // The one report comes from markSameColorLines, which treats the short board like one without
    // a full row. The removal adds none.
    EXPECT_EQ(delegate.reports, std::vector<std::string>{"finished"});
    EXPECT_FALSE(tileAt(1, 0)->selected);
    EXPECT_EQ(manager->allTiles, before);
    EXPECT_TRUE(flights().empty());
}

TEST_F(TileManagerTest, ABoardWithAMoveIsLeftAsItIs) {
    // A block of apples in the top right corner is the only addition to a board without a move, so
    // the positive answer rests on it.
    const BoardCodes codes = withCode(boardtest::boardWithoutMove(), {{4, 4}, {4, 5}, {5, 4}, {5, 5}}, 0);
    buildBoard(codes, cheese.pointers());
    EXPECT_TRUE(manager->checkMoveAvailible());
    for (int i = 0; i < board::kCells; ++i) EXPECT_EQ(manager->allTiles[i]->tileClass, codes[i]);
    EXPECT_TRUE(delegate.reports.empty());
}

TEST_F(TileManagerTest, ABoardWithoutAMoveIsReDealtUntilItHasOne) {
    // Fixes which deals come, and with them how many checks the run needs.
    engine::seedRandom(11);
    // Sixteen foods not on the starting board: most deals of them hold no move.
    Table table{
        {"DEFAULT", "CHOCOLADE", 7}, {"DEFAULT", "GARLIC", 7},  {"DEFAULT", "LEMON", 7},  {"DEFAULT", "LETTUCE", 7},
        {"DEFAULT", "MEAT", 7},      {"DEFAULT", "MILK", 7},    {"DEFAULT", "ONION", 7},  {"DEFAULT", "PEPPER", 7},
        {"DEFAULT", "POTATO", 7},    {"DEFAULT", "PUMPKIN", 7}, {"DEFAULT", "RADISH", 7}, {"DEFAULT", "SAUSAGE", 7},
        {"DEFAULT", "STEAK", 7},     {"DEFAULT", "SUGAR", 7},   {"DEFAULT", "TOMATO", 7}, {"DEFAULT", "BEAN", 7}};
    buildBoard(boardtest::boardWithoutMove(), table.pointers());
    PacedDelegate paced(layer, kTarget);
    paced.manager = manager.get();
    manager->delegate = &paced;

    // The call answers for the board as it was, so it returns false even though new deals follow.
    EXPECT_FALSE(manager->checkMoveAvailible());
    runtime.step(10);
    // Every deal without a move led to another check; the last check found one.
    EXPECT_GE(paced.moveChecks, 2);
    EXPECT_TRUE(manager->isMoveAvailible());
    for (const TileNode* tile : manager->allTiles) {
        EXPECT_GE(tilecode::kind(tile->tileClass), 10);  // dealt from the table, not the starting kinds 1..9
        // A new deal has to replace the picture together with the code, or the player would see a
        // food the tile no longer holds.
        EXPECT_EQ(tile->objectImage->getImageName(), convertenum::dynamicObjectImageNameFromClass(tile->tileClass));
    }
    expectBoardOrder();
}

// [SECTION] Destroying the board during a turn

// Starts a shape on a board with poisoned and rotten tiles, so flights, falls, drops, fades and
// blinks are all under way.
class MidTurnTest : public TileManagerTest, public ::testing::WithParamInterface<double> {
protected:
    // Rolls up to 40 give a poisoned tile, up to 70 a rotten apple and above that a plain one, so
    // refilled tiles can be of all three types.
    Table mixed{{"POISON", "TOMATO", 40}, {"ROTTEN", "APPLE", 30}, {"DEFAULT", "APPLE", 30}};

    // Reports to `paced` when given, else to the recording delegate.
    void startTurn(PacedDelegate* paced = nullptr) {
        // The S of apples to be drawn contains a rotten and a poisoned one; two more poisoned
        // tiles outside it stay on the board.
        BoardCodes codes = withCodes(boardtest::boardWithoutMove(), kSnake, {0, 100, 200, 0});
        codes = withCode(codes, {{5, 5}, {4, 4}}, 224);
        buildBoard(codes, mixed.pointers());
        // The delegate has to be in place before the touch, because the fourth tile already sends
        // the first reports.
        if (paced) {
            paced->manager = manager.get();
            manager->delegate = paced;
        }
        touch(kSnake);
    }
};

TEST_P(MidTurnTest, DestroyingTheManagerLeavesItsAnimationsHarmless) {
    startTurn();
    // Removal, poison change and move check are started without a step between them, so their
    // animations overlap when the manager goes.
    manager->removeUsedObjects(kTarget);
    manager->changePoisonClassObjects();
    manager->checkMoveAvailible();
    runtime.step(GetParam());
    const auto reports = delegate.reports;
    // The animations run on nodes that outlive the manager. Whatever they still call must not
    // reach it or the delegate, while the flights must finish and remove themselves.
    manager.reset();
    runtime.step(2);
    EXPECT_EQ(delegate.reports, reports);
    EXPECT_TRUE(flights().empty());
}

TEST_P(MidTurnTest, RemovingTheBoardCancelsTheRestOfTheTurn) {
    PacedDelegate paced(layer, kTarget);
    startTurn(&paced);
    runtime.step(GetParam());
    const auto reports = paced.reports;
    // What the scene does when the player leaves: the manager goes, then the board with the scene.
    manager->delegate = nullptr;
    manager.reset();
    layer->removeFromParent();
    // The removal may have freed the layer, so the pointer is cleared and not used again.
    layer = nullptr;
    runtime.step(3);
    EXPECT_EQ(paced.reports, reports);
}

// In the first test the flights start at 0 and are gone by 0.6 s, so 0.1, 0.35 and 0.5 fall within
// them and 0.65 and 0.95 after them. At 0.0 no time has passed for any animation.
INSTANTIATE_TEST_SUITE_P(Moments, MidTurnTest, ::testing::Values(0.0, 0.1, 0.35, 0.5, 0.65, 0.95));

// Declared ahead because DestroyCase names the fixture in its function type, while the fixture in
// turn takes DestroyCase as its parameter.
class DestroyInReportTest;

struct DestroyCase {
    const char* report;  // the report during which the delegate destroys the manager
    // Builds a board and plays it up to the point where the report above is sent.
    std::function<void(DestroyInReportTest&)> play;
};
void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.report; }

// The play functions are not members of the fixture, so they reach the board through these public
// methods.
class DestroyInReportTest : public TileManagerTest, public ::testing::WithParamInterface<DestroyCase> {
public:
    void build(const BoardCodes& codes) { buildBoard(codes, cheese.pointers()); }
    TileManager* board() { return manager.get(); }
    void touchCells(const std::vector<Cell>& cells) { touch(cells); }
};

TEST_P(DestroyInReportTest, TheManagerMakesNoFurtherCall) {
    const DestroyCase& c = GetParam();
    // The manager is destroyed inside its own call to the delegate. When that call returns, it may
    // no longer touch its members or the delegate.
    delegate.onReport = [&](const std::string& report) {
        if (report == c.report) manager.reset();
    };
    c.play(*this);
    // Proves that the report really came; without it the case would pass without having destroyed
    // anything.
    ASSERT_EQ(manager.get(), nullptr);
    EXPECT_EQ(delegate.reports.back(), c.report);
    // For "collected 0" four apples are selected, so a manager that went on with its loop would
    // send the report again.
    EXPECT_EQ(delegate.count(c.report), 1u);
    // Gives animations started before the destruction time to run out.
    runtime.step(1);
}

BoardCodes snakeBoard() { return withCode(boardtest::boardWithoutMove(), kSnake, 0); }

// Serves two cases: "checks" is the first report of this selection and "shape 27" the next, so the
// manager is destroyed at two different points of one resolution.
void drawSnake(DestroyInReportTest& test) {
    test.build(snakeBoard());
    test.touchCells(kSnake);
}

void drawTwoKinds(DestroyInReportTest& test) {
    test.build(boardtest::boardWithoutMove());
    test.touchCells(kTwoKinds);
}

void drawTutorialSnake(DestroyInReportTest& test) {
    test.build(snakeBoard());
    // Set between building and touching, since the manager does not exist before and the
    // resolution is over afterwards.
    test.board()->tutorialMode = true;
    test.touchCells(kSnake);
}

void removeTheApples(DestroyInReportTest& test) {
    test.build(snakeBoard());
    // Sets the flag alone and leaves activeTiles empty: removal goes by the selected flags of the
    // tiles.
    for (TileNode* tile : test.board()->allTiles) tile->selected = tile->tileClass == 0;
    test.board()->removeUsedObjects(kTarget);
}

void markARowOfApples(DestroyInReportTest& test) {
    test.build(withCode(boardtest::boardWithoutMove(), row(4), 0));
    test.board()->markSameColorLines(kTarget);
}

// gtest allows no spaces in the name of a case, so "shape 27" becomes "shape_27".
std::string reportName(const ::testing::TestParamInfo<DestroyCase>& info) {
    std::string name = info.param.report;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Reports, DestroyInReportTest,
                         ::testing::Values(DestroyCase{"checks", drawSnake}, DestroyCase{"shape 27", drawSnake},
                                           DestroyCase{"failed", drawTwoKinds},
                                           DestroyCase{"tutorial 1", drawTutorialSnake},
                                           DestroyCase{"collected 0", removeTheApples},
                                           DestroyCase{"cleared", markARowOfApples}),
                         reportName);

}  // namespace
