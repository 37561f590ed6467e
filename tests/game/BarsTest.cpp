/*
 * Checks the three bars of the game screen: the time or move limit, the star score and the mission
 * target. The fixture builds a bar in a scene, connects it to a recording delegate and starts it
 * with initOptions; the tests then step the clock or report moves, points and objects. Results are
 * read from two sides, the bar's own labels and fields and the calls the delegate has noted. The
 * delegate must be connected before initOptions, as a timed bar reports its beginning from there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/GameMission.h"
#include "content/convertenum.h"
#include "engine/Shader.h"
#include "game/StarBar.h"
#include "game/TargetBar.h"
#include "game/TimeBar.h"
#include "support/game/SceneFixture.h"
#include "widgets/WidgetBuilder.h"

namespace {
using namespace engine;

// Serves both kinds of bar. An entry in calls and the one at the same index in times belong
// together, so both are filled only through record(). The count changes are kept apart, or they
// would swamp the list of calls.
struct RecordingBarDelegate : TimeBarDelegate, TargetBarDelegate {
    std::vector<std::string> calls;
    std::vector<double> times;
    std::vector<int> counts;  // every value the time bar reported, apart from the calls
    void record(const std::string& call) {
        calls.push_back(call);
        times.push_back(Director::getInstance()->getTotalTime());
    }
    void timeBarDidBeginCounting() override { record("begin"); }
    void timeBarDidEndCounting() override { record("end"); }
    void timeBarDidReachLastFiveSeconds() override { record("lastFive"); }
    void timeBarDidEndFastCountDown() override { record("fastEnd"); }
    void timeBarDidCountOne() override { record("one"); }
    void timeBarDidChangeCount(int count) override { counts.push_back(count); }
    void targetFinished() override { record("target"); }
    size_t count(const std::string& call) const { return static_cast<size_t>(std::count(calls.begin(), calls.end(), call)); }
};

class BarsTest : public SceneFixture {
protected:
    RecordingBarDelegate delegate;

    TimeBar* timeBar(int count, bool isTime) {
        TimeBar* bar = WidgetBuilder<TimeBar>::create().setBounds({0, 1}, {10, 955}, {243, 75.6f}).addToParent(scene);
        bar->delegate = &delegate;
        bar->initOptions(count, isTime);
        return bar;
    }
    std::string shown(TimeBar* bar) const { return bar->countLabel->getString(); }
};

TEST_F(BarsTest, ThirtySecondLevelShowsZeroAtThirtyAndEndsOneSecondLater) {
    TimeBar* bar = timeBar(30, true);
    EXPECT_EQ(shown(bar), "30");
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"begin"});
    // The extra millisecond puts the step safely past the tick at 26 s in spite of rounding: 30 -
    // 26 = 4.
    runtime.step(26.0 + 1e-3);
    EXPECT_EQ(shown(bar), "4");
    EXPECT_EQ(delegate.count("lastFive"), 1u);
    runtime.step(4.0);
    EXPECT_EQ(shown(bar), "0");
    // At 30 s the label shows 0 but the level goes on; the end comes with the next tick, when the
    // count goes to -1.
    EXPECT_EQ(delegate.count("end"), 0u);
    runtime.step(1.0);
    EXPECT_EQ(delegate.count("end"), 1u);
    // The end can only be noticed in a frame, so it may come up to one frame of 1/60 s late.
    EXPECT_NEAR(delegate.times.back(), 31.0, 1.0 / 60 + 1e-6);
    ASSERT_EQ(delegate.counts.size(), 32u);  // 30 down to -1
    EXPECT_EQ(delegate.counts.front(), 30);
    EXPECT_EQ(delegate.counts.back(), -1);
}

TEST_F(BarsTest, IdleMoveLevelLosesAMoveEveryFiveSecondsAndAShapeRestartsTheWait) {
    TimeBar* bar = timeBar(10, false);
    runtime.step(4.9);
    EXPECT_EQ(shown(bar), "10");
    // The total is now 5.1 s, just past the first wait of 5 s.
    runtime.step(0.2);
    EXPECT_EQ(shown(bar), "9");
    runtime.step(3.0);
    bar->decreaseMoveCount();  // a shape at 8.1 s
    EXPECT_EQ(shown(bar), "8");
    // The progress shows the wait, not the moves: 8 of 10 moves would be 80, but a shape fills it
    // again.
    EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), 100.0f);
    // The wait now runs from 8.1 s to 13.1 s. This step ends at 12.9 s, the next at 13.2 s.
    runtime.step(4.8);
    EXPECT_EQ(shown(bar), "8");  // the wait started again at the shape
    runtime.step(0.3);
    EXPECT_EQ(shown(bar), "7");
    // Seven moves at 5 s each take 35 s, from 13.1 s to 48.1 s, and this step ends at 48.2 s.
    runtime.step(35.0);
    EXPECT_EQ(shown(bar), "0");
    EXPECT_EQ(delegate.count("end"), 1u);
    EXPECT_TRUE(bar->finished);
    // A finished bar ignores further moves, so the count can't go below the 0 shown.
    bar->decreaseMoveCount();
    EXPECT_EQ(shown(bar), "0");
}

TEST_F(BarsTest, ClosingCountDownOfAWonMoveLevel) {
    TimeBar* bar = timeBar(6, false);
    bar->stopTimer();
    // With true, the winning move is taken off at once, 6 to 5; the time level below passes false
    // and keeps all its seconds.
    bar->fastFinishCounting(true);
    bar->finished = true;
    EXPECT_EQ(shown(bar), "5");  // the winning move
    const double start = runtime.now();
    runtime.step(1.25);
    ASSERT_EQ(delegate.count("one"), 5u);
    EXPECT_EQ(delegate.count("fastEnd"), 1u);
    // Five counted moves and the closing step make six steps in 1.2 s, that is 0.2 s each.
    EXPECT_NEAR(delegate.times.back() - start, 1.2, 1.0 / 60 + 1e-6);
    runtime.step(2.0);
    EXPECT_EQ(delegate.count("fastEnd"), 1u);
    // The start, the winning move, five counted moves down to 0, then -1 for the closing step.
    EXPECT_EQ(delegate.counts, (std::vector<int>{6, 5, 4, 3, 2, 1, 0, -1}));
}

TEST_F(BarsTest, ClosingCountDownOfAWonTimeLevelCountsEverySecondLeft) {
    TimeBar* bar = timeBar(20, true);
    runtime.step(8.0 + 1e-3);
    EXPECT_EQ(shown(bar), "12");
    bar->stopTimer();
    bar->fastFinishCounting(false);
    runtime.step(3.0);
    EXPECT_EQ(delegate.count("one"), 12u);
    EXPECT_EQ(delegate.count("fastEnd"), 1u);
}

TEST_F(BarsTest, ClearedDelegateIsNeverCalledAgain) {
    TimeBar* bar = timeBar(3, false);
    bar->delegate = nullptr;
    // Three idle moves are used up after 15 s, so the end falls within this step. The empty list
    // also shows that a move bar reports no beginning, as the delegate was still connected during
    // initOptions.
    runtime.step(20.0);
    EXPECT_EQ(delegate.calls.size(), 0u);
}

TEST_F(BarsTest, StarMarksSitAtTheirThresholdsAndLightAsTheScoreGrows) {
    StarBar* bar = WidgetBuilder<StarBar>::create().setBounds({1, 1}, {530, 955}, {243, 75.6f}).addToParent(scene);
    bar->initOptions({100, 200, 300});
    ASSERT_EQ(bar->starLines.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        // With a last threshold of 300 the full width of 243 stands for 320 points, so the marks
        // sit at about 75.9, 151.9 and 227.8, the last one short of the edge.
        EXPECT_NEAR(bar->starLines[static_cast<size_t>(i)]->getPositionX(), 243.0f * (100 * (i + 1)) / 320, 1e-3);
    }
    const auto grey = [](const Sprite* mark) {
        const auto& state = mark->getProgramState();
        // A mark without a program state is drawn normally and so counts as not grey.
        return state && state->getProgram()->getKey().find("gray.frag") != std::string::npos;
    };
    for (const Sprite* mark : bar->starLines) EXPECT_TRUE(grey(mark)) << "a mark not reached is grey";
    bar->setPoint(200);
    EXPECT_EQ(bar->starCount, 2);
    EXPECT_EQ(bar->pointLabel->getString(), "200");
    // A score equal to a threshold reaches it: 200 lights the first two marks and leaves only the
    // third grey.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grey(bar->starLines[static_cast<size_t>(i)]), i == 2) << i;
    EXPECT_EQ(bar->starLines[0]->getProgramState(), nullptr) << "a reached mark is gold";
    runtime.step(0.25);
    // 200 of the 320 points is 62.5 per cent, on the same scale as the marks.
    EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), 62.5f);
    bar->addPoint(12);
    EXPECT_EQ(bar->point, 212);
}

TEST_F(BarsTest, ShortStarListsArePaddedInsteadOfReadPastTheirEnd) {
    StarBar* bar = WidgetBuilder<StarBar>::create().setBounds({1, 1}, {530, 955}, {243, 75.6f}).addToParent(scene);
    bar->initOptions({150});
    // The last threshold given fills the missing places, so the one score of 150 earns all three
    // stars at once.
    EXPECT_EQ(bar->starPointList, (std::vector<int>{150, 150, 150}));
    bar->setPoint(150);
    EXPECT_EQ(bar->starCount, 3);
}

class TargetBarTest : public BarsTest {
protected:
    // initOptions takes a pointer to the mission, so both are members and outlive the body of the
    // test.
    GameMission mission{gameMissionType::COLLECT_OBJECT, gameDynamicObject::TOMATO, 10};
    GameMission squares{gameMissionType::COLLECT_SHAPE, gameMissionObject::SQUARE, 2};

    TargetBar* bar(GameMission* shown) {
        TargetBar* target = WidgetBuilder<TargetBar>::create().setBounds({0.5f, 0.5f}, {270, 756}, {162, 216}).addToParent(scene);
        target->delegate = &delegate;
        target->initOptions(shown, 162, 216);
        return target;
    }
};

TEST_F(TargetBarTest, FoodMissionCountsPoisonedTomatoesAndStopsAtItsCount) {
    TargetBar* target = bar(&mission);
    EXPECT_EQ(target->countLabel->getString(), "0/10");
    target->updateTargetWithObject(gameMissionType::COLLECT_OBJECT, 224);  // poisoned tomato
    target->updateTargetWithObject(gameMissionType::COLLECT_OBJECT, 0);    // apple
    // The code 24 would match the tomato, but the kind of offer must match the mission too.
    target->updateTargetWithObject(gameMissionType::COLLECT_SHAPE, 24);    // wrong kind of offer
    EXPECT_EQ(target->getCollectedTotal(), 1);
    EXPECT_EQ(target->countLabel->getString(), "1/10");
    // One is already collected, so ten more would make 11. The total stops at 10 and the finish is
    // reported once.
    for (int i = 0; i < 10; ++i) target->updateTargetWithObject(gameMissionType::COLLECT_OBJECT, 24);
    EXPECT_EQ(target->getCollectedTotal(), 10);
    EXPECT_EQ(target->countLabel->getString(), "10/10");
    EXPECT_EQ(delegate.count("target"), 1u);
    EXPECT_TRUE(target->finished);
    runtime.step(0.3);
    EXPECT_EQ(target->doneMark->getOpacity(), 255);
}

TEST_F(TargetBarTest, ShapeMissionCountsOnlyShapeOffers) {
    TargetBar* target = bar(&squares);
    // The right code for a square but offered as an object; the next line is the reverse, a shape
    // offer with another code.
    target->updateTargetWithObject(gameMissionType::COLLECT_OBJECT, 28);
    target->updateTargetWithObject(gameMissionType::COLLECT_SHAPE, 29);
    EXPECT_EQ(target->getCollectedTotal(), 0);
    target->updateTargetWithObject(gameMissionType::COLLECT_SHAPE, 28);
    target->updateTargetWithObject(gameMissionType::COLLECT_SHAPE, 28);
    // The third square comes after the mission of two is done; it neither counts nor reports the
    // finish again.
    target->updateTargetWithObject(gameMissionType::COLLECT_SHAPE, 28);
    EXPECT_EQ(target->getCollectedTotal(), 2);
    EXPECT_EQ(delegate.count("target"), 1u);
}

TEST_F(TargetBarTest, BonusLabelsRemoveThemselves) {
    TargetBar* target = bar(&mission);
    const size_t before = target->getChildrenCount();
    target->updateTargetWithObject(gameMissionType::COLLECT_OBJECT, 24);
    // The one child more is the bonus label, added at once by an object that counts.
    EXPECT_EQ(target->getChildrenCount(), before + 1);
    runtime.step(1.1);
    EXPECT_EQ(target->getChildrenCount(), before);
    // The bar's scale must be back at exactly 1 as well, so that repeated bonuses leave no lasting
    // change in size.
    EXPECT_FLOAT_EQ(target->getScale(), 1.0f);
}

}  // namespace
