// A turn on the model: the pacing of a figure, falls and refills, scoring, missions, rows of one
// kind, re-deals and the hint.
#include <gtest/gtest.h>

#include "LevelFixtures.h"
#include "board/MoveSearch.h"

using namespace leveltest;
using level::LevelSession;
using level::LimitKind;

// Event times count from the start of the session, so a drag at 1.0 s collects at 1.3 s and
// unlocks at 1.9 s. The opening second is played and its events drained first, because the lists
// below are compared whole and must hold this turn alone.
TEST(Turn, AFigureIsCollectedAtThreeTenthsAndTheBoardUnlocksAtNineTenths) {
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}), 1);
    session.advance(1.0);
    session.takeEvents();
    ASSERT_TRUE(session.select(kSquare));
    EXPECT_FALSE(session.takesSelection()) << "locked while the turn resolves";
    EXPECT_FALSE(session.select({2, 3, 4, 5})) << "a second drag during the turn is not taken";
    session.advance(1.0);
    const auto events = session.takeEvents();
    EXPECT_DOUBLE_EQ(firstAt(events, "FigureMade"), 1.0);
    EXPECT_DOUBLE_EQ(firstAt(events, "TilesCollected"), 1.3);
    EXPECT_DOUBLE_EQ(firstAt(events, "ColumnsRefilled"), 1.3);
    // Column by column, bottom to top; the fourth tile's kind (apple) decides the target plate.
    EXPECT_EQ(named(events, "TilesCollected"), std::vector<std::string>{"1.300000 TilesCollected towards=0 0@0:0 1@1:0 6@6:0 7@7:0"});
    // The move is charged when the tiles are collected, not when the figure is made: 10 becomes 9
    // at 1.3 s.
    EXPECT_EQ(named(events, "LimitChanged"), std::vector<std::string>{"1.300000 LimitChanged 9 move"});
    const auto locks = named(events, "LocksChanged");
    // One change locks the board at the drag, the other opens it again.
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[1].substr(0, 8), "1.900000");
    EXPECT_TRUE(session.takesSelection());

    const level::Snapshot shot = session.snapshot();
    // Four tiles at three points each.
    EXPECT_EQ(shot.score, 12);
    EXPECT_EQ(shot.collected, std::vector<int>{4});
    // The survivors of columns 0 and 1 fell two rows; the collected tiles are their top cells.
    for (int column : {0, 1}) {
        // A tile keeps the number of the cell it started in, and a cell is column * 6 + row. In
        // column 1, cells 6 to 9 end up with tiles 8 to 11, and cells 10 and 11 get back the
        // collected tiles 6 and 7.
        for (int row = 0; row < 4; ++row) EXPECT_EQ(shot.tiles[board::indexOf(column, row)], board::indexOf(column, row + 2));
        EXPECT_EQ(shot.tiles[board::indexOf(column, 4)], board::indexOf(column, 0));
        EXPECT_EQ(shot.tiles[board::indexOf(column, 5)], board::indexOf(column, 1));
    }
}

// The drag covers rows 2 to 5 of column 0. Four distinct cells are enough to be judged, so the
// failure is reported at once and the board stays locked for 0.3 s, but no move is charged and no
// figure counted.
TEST(Turn, FourTilesThatMakeNoFigureUnlockAfterOneStepAndCostNothing) {
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}), 1);
    session.takeEvents();
    ASSERT_TRUE(session.select({2, 3, 4, 5}));
    // The two advances stop just short of the 0.3 s and then exactly on it, which pins the unlock
    // to that moment.
    session.advance(0.29);
    EXPECT_FALSE(session.takesSelection());
    session.advance(0.01);
    EXPECT_TRUE(session.takesSelection());
    const auto events = session.takeEvents();
    EXPECT_EQ(named(events, "SelectionFailed"), std::vector<std::string>{"0.000000 SelectionFailed [2 3 4 5] judged"});
    EXPECT_TRUE(named(events, "LimitChanged").empty());
    EXPECT_EQ(session.snapshot().figuresMade, 0);
}

// A true result from select means the drag was taken, not that it made a figure. Repeats are
// dropped first: the five entries here leave three cells, too few to be judged, so the event lacks
// "judged" and no lock follows.
TEST(Turn, ATapOrAShortDragFailsWithoutLockingAndRepeatsCountOnce) {
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}), 1);
    session.takeEvents();
    ASSERT_TRUE(session.select({0, 0, 1, 1, 7}));
    EXPECT_TRUE(session.takesSelection());
    EXPECT_EQ(named(session.takeEvents(), "SelectionFailed"), std::vector<std::string>{"0.000000 SelectionFailed [0 1 7]"});
    // The first four distinct cells, 0, 1, 7 and 6, make the figure in the order they were drawn;
    // cell 12 comes after the fourth and is left out.
    ASSERT_TRUE(session.select({0, 0, 1, 7, 7, 6, 12}));
    EXPECT_EQ(named(session.takeEvents(), "FigureMade"), std::vector<std::string>{"0.000000 FigureMade 28 [0 1 7 6]"});
}

// What a collected tile gives, by its modifier: a poisoned food counts for its food, a rotten one
// counts for nothing.
TEST(Turn, CollectedTilesScoreAndCountByTheirKind) {
    struct Case {
        int code;
        int score;
        int counted;
    };
    // Each case puts one code on all four cells of the square. The second mission reaches 1 every
    // time, since a figure counts as made even when its rotten tiles give no points and no food.
    for (const Case& c : {Case{kApple, 12, 4}, Case{kApple + kPoisoned, 12, 4}, Case{kApple + kRotten, 0, 0}}) {
        LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8), figure(28, 3)}, boardWithSquare(c.code)), 1);
        ASSERT_TRUE(session.select(kSquare)) << c.code;
        session.advance(1.0);
        const level::Snapshot shot = session.snapshot();
        EXPECT_EQ(shot.score, c.score) << c.code;
        EXPECT_EQ(shot.collected, (std::vector<int>{c.counted, 1})) << c.code;
    }
}

// The figure mission moves when the figure is made, at 0 s, and the food mission tile by tile at
// collection, at 0.3 s. Of the four apples the third completes the mission, so the fourth raises
// no event and the total stays at 3.
TEST(Turn, AFinishedMissionTakesNoMore) {
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 3), figure(28, 5)}), 1);
    session.select(kSquare);
    session.advance(1.0);
    const auto events = session.takeEvents();
    EXPECT_EQ(named(events, "MissionProgressed"),
              (std::vector<std::string>{"0.000000 MissionProgressed 1 1", "0.300000 MissionProgressed 0 1",
                                        "0.300000 MissionProgressed 0 2", "0.300000 MissionProgressed 0 3 done"}));
    EXPECT_EQ(session.snapshot().collected, (std::vector<int>{3, 1}));
}

// Cells 34 and 35 are the top of column 5. The square only disturbs columns 0 and 1, so both
// poisoned tiles are still in place when they change, which happens at collection and not at the
// drag.
TEST(Turn, PoisonedTilesMoveOnToTheNextFoodAfterEveryFigure) {
    std::array<int, board::kCells> first = boardWithSquare();
    first[35] = kCorn + kPoisoned;    // the last food of the cycle goes back to the first
    first[34] = kCheese + kPoisoned;  // no figure and no row forms with either
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}, first), 1);
    session.select(kSquare);
    session.advance(0.5);
    EXPECT_EQ(named(session.takeEvents(), "TilesChanged"),
              std::vector<std::string>{"0.300000 TilesChanged poison 34=204 35=203"});
}

TEST(Turn, ARowOfOneKindIsClearedAndTheRowsAreLookedAtAgainOneStepLater) {
    std::array<int, board::kCells> first = patternBoard();
    for (int column = 0; column < board::kSide; ++column) first[static_cast<std::size_t>(board::indexOf(column, 3))] = kApple;
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 20)}, first), 1);
    // The clock stops on the first row check, so a row formed by the refill cannot add to these
    // counts. The six apples of row 3 give 6 * 3 = 18 points.
    session.advance(0.2);
    const auto events = session.takeEvents();
    EXPECT_EQ(named(events, "RowsMatched"), std::vector<std::string>{"0.200000 RowsMatched [3]"});
    EXPECT_EQ(named(events, "TilesCollected").size(), 1u);
    EXPECT_EQ(session.snapshot().score, 18);
    EXPECT_EQ(session.snapshot().collected, std::vector<int>{6});
    EXPECT_EQ(session.snapshot().limitLeft, 10) << "rows are not moves";
}

// The bare pattern offers no move, and the same check at 0.2 s that looks for rows replaces it.
TEST(Turn, ABoardWithoutAMoveIsDealtAnewUntilItHasOne) {
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}, patternBoard()), 7);
    session.advance(0.2);
    EXPECT_EQ(firstAt(session.takeEvents(), "TilesChanged"), 0.2);
    session.advance(5);  // a new deal may hold rows of one kind, cleared one step apart
    EXPECT_TRUE(MoveSearch::isMoveAvailable(session.grid()));
}

TEST(Turn, AnIdleBoardOffersAHintAfterTheDelayAndAnySelectionStartsItAgain) {
    LevelSession session(makeLevel(LimitKind::SECONDS, 60, {food(kApple, 8)}), 1);
    session.advance(4.9);
    // A single cell is a failed selection, yet it restarts the wait. The hint therefore comes at
    // 4.9 + 5 = 9.9 s: not yet at 9.8 s, but present once the clock reaches 10 s.
    session.select({20});
    session.advance(4.9);
    EXPECT_TRUE(named(session.takeEvents(), "HintAvailable").empty());
    session.advance(0.2);
    EXPECT_EQ(named(session.takeEvents(), "HintAvailable"), std::vector<std::string>{"9.900000 HintAvailable [0 1 6 7]"});

    level::Context noHint;
    // A delay of zero turns hints off instead of offering one at once. Thirty seconds stay within
    // the limit of 60, so the level is still running when this is checked.
    noHint.hintDelaySeconds = 0;
    LevelSession quiet(makeLevel(LimitKind::SECONDS, 60, {food(kApple, 8)}), 1, noHint);
    quiet.advance(30);
    EXPECT_TRUE(named(quiet.takeEvents(), "HintAvailable").empty());
}

// Cells run from 0 to 35, so 36 is the first one past the end. Numbers outside are dropped and the
// rest of the drag is kept, here one cell, which then fails like any short drag.
TEST(Turn, LocksAndSelectionsAreRefusedOutsideTheBoard) {
    LevelSession session(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}), 1);
    ASSERT_TRUE(session.select({-1, 36, 1000, 0}));
    EXPECT_EQ(named(session.takeEvents(), "SelectionFailed"), std::vector<std::string>{"0.000000 SelectionFailed [0]"});
}
