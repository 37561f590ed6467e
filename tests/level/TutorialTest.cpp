// The lesson of map 1, level 1: fixed boards, only the tomatoes take touches, fifteen figures,
// then free play.
#include <gtest/gtest.h>

#include <algorithm>

#include "LevelFixtures.h"
#include "level/TutorialBoards.h"

using namespace leveltest;
using level::LevelSession;

namespace {

// The mission asks for twenty figures, more than the lesson's fifteen, so it cannot be completed
// and end the level while the lesson runs. No first board is given, as the lesson brings its own.
level::Definition lesson(level::LimitKind kind) {
    level::Definition def = makeLevel(kind, 30, {figure(29, 20)}, std::nullopt);
    def.mapId = 1;
    def.levelId = 1;
    def.tutorial = true;
    return def;
}

// Gives the cells in ascending order, ready to be passed to select as a drag. The step must be a
// valid index into the lesson's boards.
std::vector<int> tomatoesOf(int step) {
    const std::vector<int>& codes = tutorial::boards()[static_cast<std::size_t>(step)];
    std::vector<int> cells;
    for (int i = 0; i < board::kCells; ++i) {
        if (codes[static_cast<std::size_t>(i)] == tutorial::kTomato) cells.push_back(i);
    }
    return cells;
}

}  // namespace

// The first board's tomatoes stand in column 2, rows 2 to 5, which are cells 14 to 17. Every other
// cell must be locked.
TEST(Tutorial, OnlyTheStepsTomatoesTakeTouchesAndEachFigureLoadsTheNextBoard) {
    LevelSession session(lesson(level::LimitKind::SECONDS), 1);
    EXPECT_FALSE(session.takesSelection()) << "locked until the first step";
    session.advance(1.05);
    const auto start = session.takeEvents();
    EXPECT_EQ(named(start, "TutorialHand"), std::vector<std::string>{"1.050000 TutorialHand 0"});
    const std::vector<int> first = tomatoesOf(0);
    EXPECT_EQ(first, (std::vector<int>{14, 15, 16, 17}));
    for (int cell = 0; cell < board::kCells; ++cell) {
        EXPECT_EQ(session.snapshot().locked[static_cast<std::size_t>(cell)], std::find(first.begin(), first.end(), cell) == first.end());
    }
    ASSERT_TRUE(session.select(first));
    const level::Micros drawn = session.now();
    // Cell 29 tells the two boards apart. It is read 0.69 s after the drag, while board 0 must
    // still stand, and again at 0.69 + 0.36 = 1.05 s, when touches are taken again.
    session.advance(0.69);
    EXPECT_EQ(session.snapshot().codes[29], 13) << "board 1 is not loaded before 0.70 s";
    session.advance(0.36);
    const auto events = session.takeEvents();
    // The step is counted at the moment of the drag, 1.05 s, well before its board is loaded.
    EXPECT_EQ(named(events, "TutorialStep"), std::vector<std::string>{"1.050000 TutorialStep 1"});
    EXPECT_EQ(session.snapshot().codes[29], tutorial::kTomato) << "the lying stick of step 1";
    EXPECT_EQ(level::toSeconds(session.now() - drawn), 1.05);
    EXPECT_TRUE(session.takesSelection());
    EXPECT_TRUE(named(events, "LimitChanged").empty()) << "a lesson's clock does not tick";
}

TEST(Tutorial, AMoveLessonCountsTwoMovesAFigureAndTheFifteenthFigureFreesTheBoard) {
    level::Definition def = lesson(level::LimitKind::MOVES);
    // Fifteen figures at two moves each and one move more use up 31, which the default limit of 30
    // would not cover; 40 leaves 9.
    def.limit = 40;
    LevelSession session(def, 1);
    session.advance(1.05);
    session.takeEvents();
    for (int step = 0; step < 15; ++step) {
        ASSERT_TRUE(session.select(tomatoesOf(step))) << step;
        // Each figure needs the full 1.05 s, or the next board would not yet take the drag.
        session.advance(1.05);
    }
    const auto events = session.takeEvents();
    EXPECT_NE(named(events, "TutorialStep").back().find(" TutorialStep 15"), std::string::npos);
    EXPECT_EQ(session.snapshot().figuresMade, 15);
    // The lesson's removals keep their tiles, unseen; the fifteenth refills from the table.
    const auto refills = named(events, "ColumnsRefilled");
    EXPECT_NE(refills.front().find("=24h"), std::string::npos) << refills.front();
    EXPECT_EQ(refills.back().find('h'), std::string::npos) << refills.back();
    const auto locks = session.snapshot().locked;
    EXPECT_TRUE(std::none_of(locks.begin(), locks.end(), [](bool locked) { return locked; }));
    EXPECT_EQ(session.snapshot().limitLeft, 40 - 1 - 2 * 15);
}
