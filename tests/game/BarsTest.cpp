/*
 * Builds time, star and target bars under a scene, hands them counts or scores directly, and steps
 * the runtime to let their animations play. Texts and counters are expected to be right straight
 * after the call that changes them, while drains, pulses and fades are read after a step, so the
 * length of each step is part of what is tested.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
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

// The bars are displays: the level model counts (tests/level); these check that each shows the
// count it is given the way players know it.
class BarsTest : public SceneFixture {
protected:
    // With isTime true the count is seconds, otherwise moves. The bar hangs under the scene, and
    // the returned pointer is for use while it stays there.
    TimeBar* timeBar(int count, bool isTime) {
        TimeBar* bar = WidgetBuilder<TimeBar>::create().setBounds({0, 1}, {10, 955}, {243, 75.6f}).addToParent(scene);
        bar->initOptions(count, isTime);
        return bar;
    }
    std::string shown(TimeBar* bar) const { return bar->countLabel->getString(); }
    // As the game screen sizes it on the 540-point design.
    StarBar* starBar(const std::vector<int>& thresholds) {
        StarBar* bar = WidgetBuilder<StarBar>::create().setBounds({1, 1}, {530, 955}, {243, 75.6f}).addToParent(scene);
        bar->initOptions(thresholds);
        return bar;
    }
};

TEST_F(BarsTest, ATimeBarShowsEachSecondAndDrainsByOneShareOfItsStart) {
    TimeBar* bar = timeBar(20, true);
    EXPECT_EQ(shown(bar), "20");
    EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), 100.0f);
    bar->showCount(19, TimeBar::Change::TICK);
    EXPECT_EQ(shown(bar), "19");
    runtime.step(1.05);
    // One second of 20 is a share of 5 percent, so 19 left must settle at 95.
    EXPECT_NEAR(bar->progressBar->getPercentage(), 95.0f, 1e-3);
}

TEST_F(BarsTest, AMoveBarEmptiesOverTheFiveIdleSecondsAndRefillsAtEveryMoveUntilTheWin) {
    TimeBar* bar = timeBar(10, false);
    runtime.step(2.5);
    // Half of the five idle seconds empties half the bar; the tolerance of 1 allows for where the
    // last frame falls.
    EXPECT_NEAR(bar->progressBar->getPercentage(), 50.0f, 1.0f);
    bar->showCount(9, TimeBar::Change::MOVE);
    EXPECT_EQ(shown(bar), "9");
    EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), 100.0f);
    runtime.step(5.1);
    EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), 0.0f);
    bar->showCount(8, TimeBar::Change::MOVE);
    bar->showCount(7, TimeBar::Change::WON);  // the winning move: nothing drains any more
    // Had the drain gone on after the win, these 3 s would leave about 40 percent instead of a
    // full bar.
    runtime.step(3.0);
    EXPECT_EQ(shown(bar), "7");
    EXPECT_FLOAT_EQ(bar->progressBar->getPercentage(), 100.0f);
}

TEST_F(BarsTest, EachUnitOfTheClosingCountDownPulsesTheCount) {
    TimeBar* bar = timeBar(6, false);
    bar->showCount(5, TimeBar::Change::CLOSING);
    EXPECT_EQ(shown(bar), "5");
    runtime.step(0.1);
    // The pulse is read near its peak at 0.1 s, and must be over by 0.25 s with the label back at
    // its own size.
    EXPECT_NEAR(bar->countLabel->getScale(), 1.2f, 0.02f);
    runtime.step(0.15);
    EXPECT_FLOAT_EQ(bar->countLabel->getScale(), 1.0f);
}

TEST_F(BarsTest, StarMarksSitAtTheirThresholdsAndLightAsTheScoreGrows) {
    StarBar* bar = starBar({100, 200, 300});
    ASSERT_EQ(bar->starLines.size(), 3u);
    // Thresholds far apart keep their shares: evenly spaced thresholds, evenly spaced marks.
    const float x1 = bar->starLines[0]->getPositionX(), x2 = bar->starLines[1]->getPositionX(),
                x3 = bar->starLines[2]->getPositionX();
    EXPECT_NEAR(x2 - x1, x3 - x2, 1e-3);
    EXPECT_GT(x2 - x1, 30.0f);
    // A mark without a program state counts as not grey, and the null check has to come first
    // because reached marks have none.
    const auto grey = [](const Sprite* mark) {
        const auto& state = mark->getProgramState();
        return state && state->getProgram()->getKey().find("gray.frag") != std::string::npos;
    };
    for (const Sprite* mark : bar->starLines) EXPECT_TRUE(grey(mark)) << "a mark not reached is grey";
    // A score equal to a threshold earns its star, so 200 lights two marks and leaves the third
    // grey.
    bar->setPoint(200);
    EXPECT_EQ(bar->starCount, 2);
    EXPECT_EQ(bar->pointLabel->getString(), "200");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(grey(bar->starLines[static_cast<size_t>(i)]), i == 2) << i;
    EXPECT_EQ(bar->starLines[0]->getProgramState(), nullptr) << "a reached mark is gold";
    runtime.step(0.25);
    // 243 is the width the bar was built with, which turns the mark's x into a percentage of the
    // fill.
    EXPECT_NEAR(bar->progressBar->getPercentage(), x2 / 243.0f * 100.0f, 1e-3) << "the fill stands at the second mark";
    bar->addPoint(12);
    EXPECT_EQ(bar->point, 212);
}

// Marks never overlap each other or the score, keep their order, stay on the bar, and the fill
// passes each mark exactly when its star is earned, whatever the thresholds.
TEST_F(BarsTest, StarMarksKeepApartAndInOrderForAnyThresholds) {
    // The int limit is among the thresholds to show that placing the marks and the fill does not
    // overflow.
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        const char* name;
        std::vector<int> thresholds;
    } cases[] = {
        {"far apart", {100, 200, 300}},
        {"level 1_2's last two close", {150, 170, 190}},
        {"all equal", {170, 170, 170}},
        {"one apart", {299, 300, 301}},
        {"first near the top", {290, 295, 300}},
        {"all zero", {0, 0, 0}},
        {"below zero", {-50, -10, 0}},
        {"one star at the bottom, two at the int limit", {1, kMax - 1, kMax}},
        {"all at the int limit", {kMax, kMax, kMax}},
        {"one threshold", {150}},
        {"none", {}},
    };
    for (const auto& c : cases) {
        StarBar* bar = starBar(c.thresholds);
        ASSERT_EQ(bar->starLines.size(), 3u) << c.name;
        // Only the x range is used: marks must lie between 0 and the bar's width of 243. The y
        // values are never compared.
        const Rect bounds(0, -1000, 243, 2000);
        const Rect digits = bar->pointLabel->getBoundingBox();
        for (size_t i = 0; i < 3; ++i) {
            const Rect mark = bar->starLines[i]->getBoundingBox();
            EXPECT_GE(mark.getMinX(), bounds.getMinX()) << c.name << ", mark " << i;
            EXPECT_LE(mark.getMaxX(), bounds.getMaxX()) << c.name << ", mark " << i;
            EXPECT_GE(mark.getMinX(), digits.getMaxX()) << c.name << ", mark " << i << " crosses the score";
            if (i > 0) {
                EXPECT_GE(mark.getMinX(), bar->starLines[i - 1]->getBoundingBox().getMaxX())
                    << c.name << ": marks " << i - 1 << " and " << i << " overlap or swap";
            }
            // Read from the bar's own list, not from the case, because a case may give fewer than
            // three thresholds and indexing it would run past its end.
            const int threshold = bar->starPointList[i];
            // The slack of a thousandth of a point absorbs float rounding when the fill edge lands
            // exactly on the middle of the mark.
            EXPECT_GE(bar->fillEdgeFor(threshold), mark.getMidX() - 1e-3f) << c.name << ": its star earned, mark " << i << " not reached";
            // A threshold of zero or less is already met by a score of 0, so it has no unearned
            // score to try.
            if (threshold > 0) {
                // Just below: a point, or a thousandth of a threshold too large for a point to move the fill.
                const std::int64_t below = threshold - std::max<std::int64_t>(1, threshold / 1000);
                // For a threshold of 150 the score tried is 149; for 2147483647 it is 2145336164,
                // since a float cannot tell neighbouring values of that size apart.
                EXPECT_LT(bar->fillEdgeFor(below), mark.getMidX()) << c.name << ": mark " << i << " passed before its star";
            }
        }
        // Each case adds a bar to the same scene, so the old one goes before the next is built.
        bar->removeFromParent();
    }
}

// A long closing count-down pays its units faster than a pulse lasts: the bar swells by a tenth
// at most, and is back to its own size once the units stop.
TEST_F(BarsTest, AFastCountDownsPulsesNeverSwellTheScoreBarBeyondOnePulse) {
    StarBar* bar = starBar({100, 200, 300});
    float largest = 0;
    // Units come 0.04 s apart, so a new pulse starts while the last is still running. Pulses that
    // each grew from the current size would add up, which the largest scale seen would reveal.
    for (int unit = 0; unit < 30; ++unit) {
        bar->addPoint(12);
        runtime.step(0.04);
        largest = std::max(largest, bar->getScaleX());
    }
    EXPECT_LE(largest, 1.1f + 1e-4f);
    runtime.step(0.3);
    EXPECT_FLOAT_EQ(bar->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 1.0f);
    // Overlapping pulses must not lose points: 30 units of 12 make 360.
    EXPECT_EQ(bar->point, 360);
}

TEST_F(BarsTest, ShortStarListsArePaddedInsteadOfReadPastTheirEnd) {
    StarBar* bar = starBar({150});
    // The last threshold given is repeated until there are three, so one score of 150 earns all
    // three stars at once.
    EXPECT_EQ(bar->starPointList, (std::vector<int>{150, 150, 150}));
    bar->setPoint(150);
    EXPECT_EQ(bar->starCount, 3);
}

// The bars take a pointer to a mission, so the missions are members and live through the whole
// test body. They need 10 tomatoes and 2 squares.
class TargetBarTest : public BarsTest {
protected:
    GameMission mission{gameMissionType::COLLECT_OBJECT, gameDynamicObject::TOMATO, 10};
    GameMission squares{gameMissionType::COLLECT_SHAPE, gameMissionObject::SQUARE, 2};

    // The size goes in twice, once as the bounds and once to initOptions; keep the two pairs
    // equal.
    TargetBar* bar(GameMission* shown) {
        TargetBar* target = WidgetBuilder<TargetBar>::create().setBounds({0.5f, 0.5f}, {270, 756}, {162, 216}).addToParent(scene);
        target->initOptions(shown, 162, 216);
        return target;
    }
};

TEST_F(TargetBarTest, ShowsTheCountAndTheTickOnlyOnceTheMissionIsDone) {
    TargetBar* target = bar(&mission);
    EXPECT_EQ(target->countLabel->getString(), "0/10");
    target->showCollected(9);
    EXPECT_EQ(target->countLabel->getString(), "9/10");
    runtime.step(0.3);
    EXPECT_FALSE(target->finished);
    // Still hidden after 0.3 s, the same time that later suffices for the mark to become fully
    // opaque, so a fade started too early at 9 of 10 would show here.
    EXPECT_EQ(target->doneMark->getOpacity(), 0);
    target->showCollected(10);
    EXPECT_EQ(target->countLabel->getString(), "10/10");
    // The flag is set at once by the call that reaches the count; only the mark needs time to fade
    // in.
    EXPECT_TRUE(target->finished);
    runtime.step(0.3);
    EXPECT_EQ(target->doneMark->getOpacity(), 255);
}

TEST_F(TargetBarTest, EveryCountShowsAPlusOneThatRemovesItself) {
    // One of two squares leaves the mission open, so the extra child is the plus-one alone. The
    // child count must return to its old value, or every collected item would leave a node behind.
    TargetBar* target = bar(&squares);
    const size_t before = target->getChildrenCount();
    target->showCollected(1);
    EXPECT_EQ(target->getChildrenCount(), before + 1);
    runtime.step(2.1);
    EXPECT_EQ(target->getChildrenCount(), before);
    EXPECT_FLOAT_EQ(target->getScale(), 1.0f);
}

}  // namespace
