// The limit, the closing count-down, the end, the continue and leaving.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "LevelFixtures.h"
#include "content/ContentRules.h"

using namespace leveltest;
using level::LevelSession;
using level::LimitKind;
using level::Phase;

// The ticks at 1 s to 30 s show 29 down to 0. Only the tick at 31 s finds nothing left and reaches
// the limit, and the end follows 1.51 s later, at 32.51 s.
TEST(Limit, ATimeLevelShowsEverySecondDownToZeroAndEndsAtTheTickAfter) {
    LevelSession session(makeLevel(LimitKind::SECONDS, 30, {food(kApple, 8)}), 1);
    session.advance(40);
    const auto events = session.takeEvents();
    const auto ticks = named(events, "LimitChanged");
    ASSERT_EQ(ticks.size(), 30u);
    EXPECT_EQ(ticks.front(), "1.000000 LimitChanged 29 tick");
    EXPECT_EQ(ticks.back(), "30.000000 LimitChanged 0 tick");
    // At 26 s the display has just gone to 4.
    EXPECT_DOUBLE_EQ(firstAt(events, "LimitRunningLow"), 26.0);
    EXPECT_DOUBLE_EQ(firstAt(events, "LimitReached"), 31.0);
    EXPECT_DOUBLE_EQ(firstAt(events, "Ended"), 32.51);
    EXPECT_EQ(named(events, "Ended"), std::vector<std::string>{"32.510000 Ended lost score=0 stars=0 continue"});
    EXPECT_EQ(session.phase(), Phase::ENDED);
}

// Ten idle losses, at 5 s, 10 s and so on, bring the limit to 0 at 50 s. Unlike on a time level,
// the limit is reached in that same moment, with no further wait.
TEST(Limit, AMoveLevelLosesAMoveEveryFiveIdleSecondsAndAFigureStartsTheWaitAgain) {
    LevelSession idle(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}), 1);
    idle.advance(60);
    const auto events = idle.takeEvents();
    EXPECT_EQ(named(events, "LimitChanged").size(), 10u);
    EXPECT_DOUBLE_EQ(firstAt(events, "LimitReached"), 50.0);

    LevelSession played(makeLevel(LimitKind::MOVES, 10, {food(kApple, 8)}), 1);
    played.advance(3);
    played.select(kSquare);
    // The figure chosen at 3 s costs its move at 3.3 s, when it resolves, and the five idle
    // seconds count from there. This stops at 8.29 s, just short of the next loss at 8.3 s.
    played.advance(5.29);
    EXPECT_EQ(named(played.takeEvents(), "LimitChanged"), std::vector<std::string>{"3.300000 LimitChanged 9 move"});
    played.advance(0.01);
    EXPECT_EQ(named(played.takeEvents(), "LimitChanged"), std::vector<std::string>{"8.300000 LimitChanged 8 idle"});
}

// The winning move takes 6 to 5, then one unit goes every 0.2 s from 1.5 s to 2.3 s. Ending starts
// one step later, at 2.5 s, and finishes 1.51 s after that. The score is 4 apples at 3 points plus
// 5 moves at 12: 12 + 60 = 72.
TEST(Limit, AWonMoveLevelCountsItsWinningMoveThenTurnsEveryMoveLeftIntoPoints) {
    LevelSession session(makeLevel(LimitKind::MOVES, 6, {food(kApple, 4)}), 1);
    session.advance(1);
    session.select(kSquare);
    EXPECT_TRUE(session.select({}) == false) << "no selection while the turn resolves";
    session.advance(10);
    const auto events = session.takeEvents();
    EXPECT_DOUBLE_EQ(firstAt(events, "MissionsComplete"), 1.3);
    const auto limits = named(events, "LimitChanged");
    ASSERT_EQ(limits.size(), 6u);
    EXPECT_EQ(limits[0], "1.300000 LimitChanged 5 winning-move");
    EXPECT_EQ(limits[1], "1.500000 LimitChanged 4 closing");
    EXPECT_EQ(limits[5], "2.300000 LimitChanged 0 closing");
    EXPECT_DOUBLE_EQ(firstAt(events, "EndingStarted"), 2.5);
    EXPECT_EQ(named(events, "Ended"), std::vector<std::string>{"4.010000 Ended won score=72 stars=0"});
    EXPECT_TRUE(session.won());
}

TEST(Limit, AWonTimeLevelStopsItsClockAndCountsEverySecondLeft) {
    level::Definition def = makeLevel(LimitKind::SECONDS, 20, {food(kApple, 4)});
    // The final score of 12 + 13 * 12 = 168 passes 50 and 100 but not 200, which gives two stars.
    def.starThresholds = {50, 100, 200};
    LevelSession session(def, 1);
    session.advance(7.5);
    // The square resolves at 7.8 s, before the tick at 8 s, so 13 of the 20 seconds are left. No
    // unit is taken for the winning move, as happens on a move level.
    session.select(kSquare);
    session.advance(20);
    const auto events = session.takeEvents();
    EXPECT_EQ(named(events, "LimitChanged").size(), 7u + 13u) << "seven ticks, then thirteen units";
    // Thirteen units share the count-down's 1.2 s: fourteen steps, 85 714 us apart.
    EXPECT_EQ(named(events, "Ended"), std::vector<std::string>{"10.509996 Ended won score=168 stars=2"});
}

// However many units are left, the count-down is over within 1.2 s and pays 12 points for each.
TEST(Limit, ALongClosingCountDownIsQuickAndPaysEveryUnit) {
    // With 7 moves the winning one leaves 6, for 12 + 72 = 84 points; with 500 it leaves 499, for
    // 12 + 5988 = 6000.
    for (const int limit : {7, 46, 500}) {
        SCOPED_TRACE(limit);
        LevelSession session(makeLevel(LimitKind::MOVES, limit, {food(kApple, 4)}), 1);
        session.advance(1);
        session.select(kSquare);
        session.advance(limit * 0.2 + 10);
        const auto events = session.takeEvents();
        const double won = firstAt(events, "MissionsComplete");
        // The added microsecond, the model's unit of time, absorbs rounding in the subtraction of
        // two doubles.
        EXPECT_LE(firstAt(events, "EndingStarted") - won, 1.2 + 1e-6);
        EXPECT_EQ(named(events, "LimitChanged").size(), static_cast<size_t>(limit)) << "the winning move, then a unit each";
        EXPECT_EQ(session.snapshot().score, 4 * 3 + (limit - 1) * 12);
    }
}

// No figure is made, so each case loses its limit of 1 and ends within the first 10 s. Accepting
// the offer puts the session back to PLAYING at once, but the new units arrive a second later,
// marked "restart".
TEST(Limit, AContinueGrantsItsOfferOneSecondLaterAndOnlyOnce) {
    struct Case {
        LimitKind kind;
        int offer;
        int grant;
    };
    // The offer's number is not always the amount granted: on a time level offer 3 gives 10
    // seconds and offer 1 gives 3.
    for (const Case& c : {Case{LimitKind::MOVES, 1, 1}, Case{LimitKind::MOVES, 2, 2}, Case{LimitKind::SECONDS, 3, 10},
                          Case{LimitKind::SECONDS, 1, 3}}) {
        LevelSession session(makeLevel(c.kind, 1, {food(kApple, 8)}), 1);
        EXPECT_FALSE(session.continueWith(c.offer)) << "nothing to continue yet";
        session.advance(10);
        ASSERT_EQ(session.phase(), Phase::ENDED);
        ASSERT_TRUE(session.continueWith(c.offer));
        EXPECT_EQ(session.phase(), Phase::PLAYING);
        // Throws away the events of the first failure, so that the restart and the later Ended are
        // read from what follows the continue.
        session.takeEvents();
        session.advance(1.0);
        const std::string restart = named(session.takeEvents(), "LimitChanged").back();
        EXPECT_NE(restart.find(" LimitChanged " + std::to_string(c.grant) + " restart"), std::string::npos) << restart;
        session.advance(30);
        const auto ended = named(session.takeEvents(), "Ended");
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].find("continue"), std::string::npos) << "the second failure offers none";
        EXPECT_FALSE(session.continueWith(c.offer));
    }
}

TEST(Limit, AFigureMadeBeforeTheLimitRanOutStillCollectsAndCanWin) {
    // With a limit of 0 the very first tick, at 1 s, already finds nothing left.
    LevelSession session(makeLevel(LimitKind::SECONDS, 0, {food(kApple, 4)}), 1);
    session.advance(0.9);
    session.select(kSquare);
    session.advance(0.1);  // the tick that ends the level comes before the removal at 1.2
    EXPECT_EQ(session.phase(), Phase::ENDING);
    session.advance(5);
    // The end stays 1.51 s after the tick at 1 s, so the removal at 1.2 s still falls inside it
    // and completes the mission. The score is the 12 points of the apples alone, as no unit is
    // left to pay.
    EXPECT_EQ(named(session.takeEvents(), "Ended"), std::vector<std::string>{"2.510000 Ended won score=12 stars=0"});
}

// The square resolves at 0.3 s, so 0.5 s lies inside the count-down. Leaving ends the attempt at
// that moment, without the 1.51 s, and still scores the full 12 + 5 * 12 = 72.
TEST(Limit, LeavingDuringTheClosingCountDownGivesEveryUnitAndLeavingEarlierLoses) {
    LevelSession won(makeLevel(LimitKind::MOVES, 6, {food(kApple, 4)}), 1);
    won.select(kSquare);
    won.advance(0.5);
    won.leave();
    EXPECT_EQ(named(won.takeEvents(), "Ended"), std::vector<std::string>{"0.500000 Ended won score=72 stars=0 left"});
    EXPECT_FALSE(won.select(kSquare));
    won.advance(10);
    EXPECT_TRUE(won.takeEvents().empty()) << "nothing runs after leaving";

    LevelSession lost(makeLevel(LimitKind::MOVES, 6, {food(kApple, 4)}), 1);
    lost.advance(2);
    lost.leave();
    EXPECT_EQ(named(lost.takeEvents(), "Ended"), std::vector<std::string>{"2.000000 Ended lost score=0 stars=0 left"});
    // A level lost by leaving offers no continue, and its Ended text does not carry that word.
    EXPECT_FALSE(lost.continueWith(1));
}

// With an empty mission list won() is true from the start, yet the level does not end early. It
// ticks at 1 s and 2 s, reaches its limit at 3 s and ends at 4.51 s.
TEST(Limit, ALevelThatCountsNoMissionIsWonWhenItsLimitRunsOut) {
    LevelSession session(makeLevel(LimitKind::SECONDS, 2, {}), 1);
    EXPECT_TRUE(session.won());
    session.advance(10);
    EXPECT_EQ(named(session.takeEvents(), "Ended"), std::vector<std::string>{"4.510000 Ended won score=0 stars=0"});
}

// The largest limit and star points the content rules accept, read as content is: the closing
// count-down's points (12 a unit left, also paid at once on leaving) and the thresholds stay
// within 32 bits, and one unit more is refused.
TEST(Limit, AtTheContentBoundsEveryUnitLeftScoresWithoutOverflow) {
    nlohmann::json level = {
        {"mapId", contentrules::kMaxMapId}, {"levelId", contentrules::kMaxLevelId}, {"gameType", "MOVE"},
        {"gameTypeCount", contentrules::kMaxLimit}, {"tag", ""},
        {"starPointList", {contentrules::kMaxStarPoints, contentrules::kMaxStarPoints, contentrules::kMaxStarPoints}},
        {"missionList", {{{"missionType", "COLLECT_OBJECT"}, {"missionObject", "APPLE"}, {"missionCount", 4}}}},
        {"dynamicObjectList", {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "CHEESE"}, {"probability", 34}},
                               {{"dynamicObjectType", "DEFAULT"}, {"objectName", "CHICKEN"}, {"probability", 33}},
                               {{"dynamicObjectType", "DEFAULT"}, {"objectName", "CORN"}, {"probability", 33}}}}};
    std::string fault;
    std::optional<level::Definition> def = level::Definition::fromJson(level, fault);
    ASSERT_TRUE(def) << fault;
    // The content's tile list deals no apples, so the mission for 4 of them needs this square
    // placed by hand.
    def->firstBoard = boardWithSquare();
    // The winning move is not paid as a unit left, hence the limit less one.
    const int expected = 4 * 3 + (contentrules::kMaxLimit - 1) * 12;
    const std::string ended = "Ended won score=" + std::to_string(expected) + " stars=0";

    LevelSession played(*def, 1);
    played.select(kSquare);
    played.advance(contentrules::kMaxLimit * 0.2 + 10);
    const auto endings = named(played.takeEvents(), "Ended");
    ASSERT_EQ(endings.size(), 1u);
    // Searches for the ending without its time, which depends on how the count-down is divided
    // among the units. Leaving below happens at a fixed 0.5 s, so there the whole text is
    // compared.
    EXPECT_NE(endings[0].find(ended), std::string::npos) << endings[0];

    LevelSession left(*def, 1);
    left.select(kSquare);
    left.advance(0.5);
    left.leave();
    EXPECT_EQ(named(left.takeEvents(), "Ended"), std::vector<std::string>{"0.500000 " + ended + " left"});

    level["gameTypeCount"] = contentrules::kMaxLimit + 1;
    EXPECT_FALSE(level::Definition::fromJson(level, fault));
}
