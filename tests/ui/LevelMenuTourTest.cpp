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
        const auto& missions = view->level->missionList;
        const bool mission = missions.size() == 3 && step < 3;
        return mission ? descriptions::ofMission(*missions[step]) : descriptions::ofLimit(*view->level);
    }

    // The hand points at the button: placed on it, bobbing at most 20 points below.
    static ::testing::AssertionResult handOn(const LevelDetailsView* view, const KeloButton* button) {
        const auto hands = imagesOf(view, "hand.png");
        if (hands.size() != 1 || hands[0] != view->tutorialHand) return ::testing::AssertionFailure() << hands.size() << " hands";
        const Vec2 hand = view->tutorialHand->getPosition(), target = button->getPosition();
        if (hand.x == target.x && hand.y <= target.y + 0.01f && hand.y >= target.y - 20.01f) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "hand at (" << hand.x << ", " << hand.y << "), button at (" << target.x << ", "
                                             << target.y << ")";
    }

    static KeloButton* closeButton(const LevelDetailsView* view) {
        for (KeloButton* button : childrenOf<KeloButton>(view)) {
            if (button->getImageName() == "close_popup.png") return button;
        }
        return nullptr;
    }

    // The first level's details as the first run opens them by itself.
    LevelDetailsView* openFirstRunDetails() {
        resetPlayer(1);
        UserDefaults::getInstance().setBoolForKey("FirstPlay", true);
        showMenu();
        return firstChildOf<LevelDetailsView>(menu);
    }

    // Presses the tour's buttons in order up to (not including) `step`.
    void walkTo(LevelDetailsView* view, size_t step) {
        for (size_t s = 0; s < step; ++s) {
            tapOn(view->tourButtons[s]);
            runtime.step(0.5);
        }
    }
};

TEST_F(LevelMenuTourTest, TheFirstLevelStartsWithTheHandOnTheFirstMissionAndTheRestLocked) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tourButtons.size(), 5u) << "three missions, the limit, PLAY";
    EXPECT_EQ(view->tourButtons[3]->getTag(), 3);
    EXPECT_EQ(view->tourButtons[4]->getImageName(), "play_button.png");
    EXPECT_EQ(view->tutorialStep, 0);
    EXPECT_TRUE(view->tourButtons[0]->touchable);
    for (size_t i = 1; i < view->tourButtons.size(); ++i) {
        EXPECT_FALSE(view->tourButtons[i]->touchable) << i;
        EXPECT_EQ(view->tourButtons[i]->getOpacity(), 100) << i;
    }
    EXPECT_TRUE(handOn(view, view->tourButtons[0]));
    float lowest = view->tutorialHand->getPositionY(), highest = lowest;
    for (int frame = 0; frame < 30; ++frame) {
        runtime.frame();
        lowest = std::min(lowest, view->tutorialHand->getPositionY());
        highest = std::max(highest, view->tutorialHand->getPositionY());
    }
    EXPECT_NEAR(highest, view->tourButtons[0]->getPositionY(), 1.0f) << "the hand bobs";
    EXPECT_NEAR(lowest, view->tourButtons[0]->getPositionY() - 20, 1.0f) << "the hand bobs";
}

TEST_F(LevelMenuTourTest, EachButtonWorksOnlyOnceTheHandHasReachedItAndPassesTheHandOn) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tourButtons.size(), 5u);
    for (size_t step = 0; step + 1 < view->tourButtons.size(); ++step) {
        const std::string before = view->descriptionLabel->getString();
        tapOn(view->tourButtons[step + 1]);
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), before) << "button " << step + 1 << " is not reached yet";
        EXPECT_EQ(view->tutorialStep, static_cast<int>(step));

        ASSERT_TRUE(tapOn(view->tourButtons[step])) << step;
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), explanation(view, step)) << step;
        EXPECT_EQ(view->tutorialStep, static_cast<int>(step + 1));
        EXPECT_TRUE(view->tourButtons[step + 1]->touchable) << step + 1;
        EXPECT_EQ(view->tourButtons[step + 1]->getOpacity(), 255) << step + 1;
        EXPECT_TRUE(handOn(view, view->tourButtons[step + 1])) << step + 1;
    }
    ASSERT_TRUE(tapOn(view->tourButtons[4]));
    EXPECT_EQ(FakeScreens::gameLevels, std::vector<GameLevel*>{view->level});
}

TEST_F(LevelMenuTourTest, VisitedButtonsExplainThemselvesAgainWithoutTakingTheHandBack) {
    useContent(3, {3, 1, 2});
    LevelDetailsView* view = openFirstRunDetails();
    ASSERT_NE(view, nullptr);
    walkTo(view, 4);  // the hand is on PLAY
    for (size_t visited = 0; visited < 4; ++visited) {
        ASSERT_TRUE(tapOn(view->tourButtons[visited])) << visited;
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), explanation(view, visited)) << visited;
        EXPECT_EQ(view->tutorialStep, 4) << visited;
        EXPECT_TRUE(handOn(view, view->tourButtons[4])) << visited;
    }
    EXPECT_TRUE(FakeScreens::gameLevels.empty());
}

TEST_F(LevelMenuTourTest, TheCloseButtonWorksAtEveryStep) {
    useContent(3, {3, 1, 2});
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

TEST_F(LevelMenuTourTest, AFirstLevelWithFewerMissionsToursTheLimitThenPlay) {
    for (const int missions : {1, 2}) {
        useContent(3, {missions});
        LevelDetailsView* view = openFirstRunDetails();
        ASSERT_NE(view, nullptr) << missions;
        ASSERT_EQ(view->tourButtons.size(), 2u) << "the limit and PLAY";
        EXPECT_TRUE(handOn(view, view->tourButtons[0])) << missions;
        EXPECT_FALSE(view->tourButtons[1]->touchable) << missions;
        for (KeloButton* button : childrenOf<KeloButton>(view)) {
            EXPECT_TRUE(button->touchable) << missions << ": " << button->getImageName();
            if (button == view->tourButtons[0]) break;  // the missions come before the limit
        }
        ASSERT_TRUE(tapOn(view->tourButtons[0])) << missions;
        runtime.step(0.5);
        EXPECT_EQ(view->descriptionLabel->getString(), descriptions::ofLimit(*view->level));
        EXPECT_TRUE(view->tourButtons[1]->touchable) << missions << ": PLAY must be reachable";
        EXPECT_TRUE(handOn(view, view->tourButtons[1])) << missions;
        ASSERT_TRUE(tapOn(view->tourButtons[1])) << missions;
        EXPECT_EQ(FakeScreens::gameLevels.size(), 1u) << missions;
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
    useContent(16, {3});
    resetPlayer(16);
    for (const size_t box : {1, 15}) {  // 1_2 and 2_1
        LevelDetailsView* view = openDetails(box);
        ASSERT_NE(view, nullptr) << box;
        EXPECT_EQ(view->tutorialHand, nullptr) << box;
        EXPECT_TRUE(imagesOf(view, "hand.png").empty()) << box;
        for (KeloButton* button : childrenOf<KeloButton>(view)) EXPECT_TRUE(button->touchable) << box << " " << button->getImageName();
        view->showTutorial(2);
        EXPECT_EQ(view->tutorialHand, nullptr) << box;
        ASSERT_TRUE(tapOn(view->tourButtons[4])) << box;
        EXPECT_EQ(FakeScreens::gameLevels.back(), view->level) << box;
        runtime.step(0.7);
    }
}

}  // namespace
