#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/Descriptions.h"
#include "LevelMenuTestSupport.h"
#include "ui/LevelDetailsView.h"

namespace {
using namespace engine;
using menutest::FakeScreens;
using menutest::LevelMenuFixture;

class LevelMenuTourTest : public LevelMenuFixture {
protected:
    // What pressing tour button `step` writes above the dialog.
    static std::string explanation(const LevelDetailsView* view, size_t step) {
        // Steps below the mission count are missions and the next one is the limit: with three
        // missions, 0 to 2 and then 3. PLAY has no explanation, yet its step would return the
        // limit's text, so callers stop before it.
        const auto& missions = view->level->missionList;
        return step < missions.size() ? descriptions::ofMission(*missions[step]) : descriptions::ofLimit(*view->level);
    }

    // The hand points down at the button: its fingertip on the button's top edge, bobbing at
    // most 20 points into it.
    static ::testing::AssertionResult handOn(const LevelDetailsView* view, const KeloButton* button) {
        // Exactly one hand image may be there and it must be the view's own, so a hand left over
        // from an earlier step fails. The match also shows that tutorialHand is not null before it
        // is read.
        const auto hands = imagesOf(view, "hand.png");
        if (hands.size() != 1 || hands[0] != view->tutorialHand) return ::testing::AssertionFailure() << hands.size() << " hands";
        const Vec2 hand = view->tutorialHand->getPosition();
        const Vec2 top(button->getPositionX(), button->getBoundingBox().getMaxY());
        // An anchor in the lower half places the hand by its lower end, so its position is that of
        // the fingertip. The x must match exactly; the y may be up to 20 points below the button's
        // top edge, with 0.01 for rounding.
        if (view->tutorialHand->getAnchorPoint().y < 0.5f && hand.x == top.x && hand.y <= top.y + 0.01f && hand.y >= top.y - 20.01f) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "hand at (" << hand.x << ", " << hand.y << "), button top at (" << top.x << ", "
                                             << top.y << ")";
    }
    // The words under the dialog, as the tour says them at a step.
    static std::string words(const LevelDetailsView* view) { return view->tourLabel ? view->tourLabel->getString() : ""; }

    // Found by its picture, as it is not one of the tour's buttons. Gives null when the view has
    // no such button.
    static KeloButton* closeButton(const LevelDetailsView* view) {
        for (KeloButton* button : childrenOf<KeloButton>(view)) {
            if (button->getImageName() == "close_popup.png") return button;
        }
        return nullptr;
    }

    // The first level's details as the first run opens them by itself.
    LevelDetailsView* openFirstRunDetails() {
        // The record and the flag must be set before showMenu, which opens the details while it
        // builds and runs the menu. Each call makes a new menu and a new view, so callers take the
        // returned pointer and drop the one before.
        resetPlayer(1);
        UserDefaults::getInstance().setBoolForKey("FirstPlay", true);
        showMenu();
        return firstChildOf<LevelDetailsView>(menu);
    }

    // Presses the tour's buttons in order up to (not including) `step`.
    void walkTo(LevelDetailsView* view, size_t step) {
        // Expects a tour at its start, and a step no higher than PLAY's index, so that PLAY itself
        // is not pressed. The half second after a tap lets the hand settle on the next button.
        for (size_t s = 0; s < step; ++s) {
            tapOn(view->tourButtons[s]);
            runtime.step(0.5);
        }
    }
};

TEST_F(LevelMenuTourTest, TheFirstLevelStartsWithTheHandOnTheFirstMissionWordsSayingWhatToTapAndNothingLocked) {
    // The first level gets the first number, three missions, and being at index 0 it is a timed
    // one; that is why the tests expect the words for a time limit.
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tourButtons.size(), 5u) << "three missions, the limit, PLAY";
    EXPECT_EQ(view->tourButtons[3]->getTag(), 3);
    EXPECT_EQ(view->tourButtons[4]->getImageName(), "play_button.png");
    EXPECT_EQ(view->tutorialStep, 0);
    EXPECT_EQ(words(view), text("TOUR_MISSIONS"));
    for (const KeloButton* button : childrenOf<KeloButton>(view)) {
        EXPECT_TRUE(button->touchable) << button->getImageName();
        EXPECT_EQ(button->getOpacity(), 255) << button->getImageName();
    }
    EXPECT_TRUE(handOn(view, view->tourButtons[0]));
    const float top = view->tourButtons[0]->getBoundingBox().getMaxY();
    float lowest = view->tutorialHand->getPositionY(), highest = lowest;
    // A single reading could not tell a bobbing hand from a still one, so thirty frames are
    // sampled for the highest and lowest point. A frame may just miss the turning points, hence
    // the tolerance of one point.
    for (int frame = 0; frame < 30; ++frame) {
        runtime.frame();
        lowest = std::min(lowest, view->tutorialHand->getPositionY());
        highest = std::max(highest, view->tutorialHand->getPositionY());
    }
    EXPECT_NEAR(highest, top, 1.0f) << "the hand bobs";
    EXPECT_NEAR(lowest, top - 20, 1.0f) << "the hand bobs";
}

TEST_F(LevelMenuTourTest, EachTapExplainsItsButtonAndTakesTheWordsAndTheHandOnToTheNext) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tourButtons.size(), 5u);
    // Entry n holds the words shown after button n is tapped, which speak of the button that comes
    // next. The third mission's tap therefore brings the limit's words, and the limit's tap those
    // for PLAY.
    const std::vector<std::string> said = {text("TOUR_MISSIONS"), text("TOUR_MISSIONS"), text("TOUR_LIMIT_TIME"), text("TOUR_PLAY")};
    // Stops one short of the end, because PLAY leaves the dialog and has no explanation to
    // compare.
    for (size_t step = 0; step + 1 < view->tourButtons.size(); ++step) {
        ASSERT_TRUE(tapOn(view->tourButtons[step])) << step;
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), explanation(view, step)) << step;
        EXPECT_EQ(view->tutorialStep, static_cast<int>(step + 1));
        EXPECT_EQ(words(view), said[step]) << step;
        if (step + 1 < 4) EXPECT_TRUE(handOn(view, view->tourButtons[step + 1])) << step + 1;
    }
    EXPECT_TRUE(imagesOf(view, "hand.png").empty()) << "PLAY is named in words, with no hand over the missions' counts";
    ASSERT_TRUE(tapOn(view->tourButtons[4]));
    EXPECT_EQ(FakeScreens::gameLevels, std::vector<GameLevel*>{view->level});
}

// The tour only suggests an order: PLAY starts the level at its first step, and a button ahead
// of the hand explains itself and takes the tour on past it.
TEST_F(LevelMenuTourTest, PlayWorksAtTheFirstStepAndAButtonAheadTakesTheTourOn) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapOn(view->tourButtons[2]));
    runtime.step(0.5);
    EXPECT_EQ(view->descriptionLabel->getString(), explanation(view, 2));
    // The tap on button 2 came at step 0, so the step jumps to 3 and not to 1; the first two
    // missions count as passed.
    EXPECT_EQ(view->tutorialStep, 3);
    EXPECT_TRUE(handOn(view, view->tourButtons[3]));

    // A fresh first run puts the tour back at step 0, so PLAY is pressed with nothing explained
    // yet.
    view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(tapOn(view->tourButtons[4]));
    EXPECT_EQ(FakeScreens::gameLevels, std::vector<GameLevel*>{view->level});
}

TEST_F(LevelMenuTourTest, VisitedButtonsExplainThemselvesAgainWithoutTakingTheHandBack) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    walkTo(view, 4);  // the tour is at PLAY
    for (size_t visited = 0; visited < 4; ++visited) {
        ASSERT_TRUE(tapOn(view->tourButtons[visited])) << visited;
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), explanation(view, visited)) << visited;
        // Button 0 alone would lead to step 1, but the tour has reached 4 and stays there, with
        // PLAY's words and no hand.
        EXPECT_EQ(view->tutorialStep, 4) << visited;
        EXPECT_EQ(words(view), text("TOUR_PLAY")) << visited;
        EXPECT_TRUE(imagesOf(view, "hand.png").empty()) << visited;
    }
    EXPECT_TRUE(FakeScreens::gameLevels.empty());
}

TEST_F(LevelMenuTourTest, TheCloseButtonWorksAtEveryStep) {
    useContent(3, {3, 1, 2});
    // Steps 0 to 4 cover each mission, the limit and PLAY. Each pass opens its own dialog, since
    // the one before was closed.
    for (size_t step = 0; step < 5; ++step) {
        LevelDetailsView* view = openFirstRunDetails();
        ASSERT_NE(view, nullptr);
        walkTo(view, step);
        ASSERT_EQ(view->tutorialStep, static_cast<int>(step));
        ASSERT_TRUE(tapOn(closeButton(view))) << step;
        runtime.step(0.4);
        EXPECT_TRUE(childrenOf<LevelDetailsView>(menu).empty()) << step;
    }
    EXPECT_TRUE(FakeScreens::gameLevels.empty());
}

TEST_F(LevelMenuTourTest, AFirstLevelWithFewerMissionsToursThemTheLimitThenPlay) {
    for (const int missions : {1, 2}) {
        // A list of one number gives each level that many missions. The limit's index then equals
        // the mission count: with one mission the buttons are mission 0, limit 1 and PLAY 2.
        useContent(3, {missions});
        LevelDetailsView* view = openFirstRunDetails();
        ASSERT_NE(view, nullptr) << missions;
        const size_t limit = static_cast<size_t>(missions);
        ASSERT_EQ(view->tourButtons.size(), limit + 2) << "the missions, the limit and PLAY";
        EXPECT_TRUE(handOn(view, view->tourButtons[0])) << missions;
        walkTo(view, limit);
        EXPECT_TRUE(handOn(view, view->tourButtons[limit])) << missions;
        EXPECT_EQ(words(view), text("TOUR_LIMIT_TIME")) << missions;
        ASSERT_TRUE(tapOn(view->tourButtons[limit])) << missions;
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), descriptions::ofLimit(*view->level));
        EXPECT_EQ(words(view), text("TOUR_PLAY")) << missions;
        ASSERT_TRUE(tapOn(view->tourButtons[limit + 1])) << missions;
        EXPECT_EQ(FakeScreens::gameLevels.size(), 1u) << missions;
        // The record of started levels is static and would carry over, while the next pass again
        // expects exactly one.
        FakeScreens::gameLevels.clear();
        runtime.step(0.7);
    }
}

TEST_F(LevelMenuTourTest, TheTourRunsOnlyInTheDetailsTheFirstRunOpens) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* first = openFirstRunDetails();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->tutorialHand, nullptr);
    tapOn(closeButton(first));
    runtime.step(0.4);
    // Opened again from its box, and after the level is won: no hand, nothing locked.
    for (const int won : {0, 1}) {
        if (won) {
            // Level 1 now has three stars and level 2 is opened. FirstPlay is not touched here, so
            // if this build opened a tour by itself, that dialog would be found first and fail the
            // checks for the hand.
            resetPlayer(2, {3});
            showMenu();
        }
        menu->levelObjectClicked(0);
        runtime.step(0.7);
        LevelDetailsView* view = firstChildOf<LevelDetailsView>(menu);
        ASSERT_NE(view, nullptr) << won;
        EXPECT_EQ(view->tutorialHand, nullptr) << won;
        EXPECT_TRUE(imagesOf(view, "hand.png").empty()) << won;
        for (KeloButton* button : childrenOf<KeloButton>(view)) EXPECT_TRUE(button->touchable) << won << " " << button->getImageName();
        tapOn(closeButton(view));
        runtime.step(0.4);
    }
}

TEST_F(LevelMenuTourTest, OtherLevelsHaveNoTourEvenWithThreeMissions) {
    // All sixteen levels have three missions, as the first level does in the tour, so the mission
    // count cannot be what keeps the hand away. Sixteen levels are needed to reach 2_1, at index
    // 15.
    useContent(16, {3});
    resetPlayer(16);
    for (const size_t box : {1, 15}) {  // 1_2 and 2_1
        LevelDetailsView* view = openDetails(box);
        ASSERT_NE(view, nullptr) << box;
        EXPECT_EQ(view->tutorialHand, nullptr) << box;
        EXPECT_TRUE(imagesOf(view, "hand.png").empty()) << box;
        for (KeloButton* button : childrenOf<KeloButton>(view)) EXPECT_TRUE(button->touchable) << box << " " << button->getImageName();
        // Asking for a step directly must not start a tour in a dialog that was opened without
        // one.
        view->showTutorial(2);
        EXPECT_EQ(view->tutorialHand, nullptr) << box;
        ASSERT_TRUE(tapOn(view->tourButtons[4])) << box;
        // Starts add up over the two passes, so the newest entry is the one to compare.
        EXPECT_EQ(FakeScreens::gameLevels.back(), view->level) << box;
        runtime.step(0.7);
    }
}

}  // namespace
