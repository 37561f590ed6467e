// The failure page's continue offers: gem packs, the rewarded video, and its analytics.
#include <gtest/gtest.h>

#include "EndGameTestSupport.h"
#include "ui/WarningView.h"

namespace endgametest {
namespace {
using namespace engine;
using Event = sdk::RecordingAnalytics::Event;

using EndGameContinueTest = EndGameFixture;

// Each row gives the gems held, the continue expected and the gems left. The rows pin both sides
// of each price: the small pack costs 3, so 2 gems fail and 3 leave 0, and the large one costs 20,
// so 19 fail and 25 leave 5. The price is the same for MOVE and TIME levels.
TEST_F(EndGameContinueTest, GemPacksSpendTheirPriceOrWarnThatGemsAreShort) {
    struct Case {
        const char* gameType;
        int offer;  // index into buttons
        int gems;
        std::vector<int> continued;
        int gemsAfter;
    };
    const Case cases[] = {
        {"TIME", EndGameView::SMALL_OFFER, 2, {}, 2},  {"TIME", EndGameView::SMALL_OFFER, 3, {2}, 0},
        {"MOVE", EndGameView::SMALL_OFFER, 7, {2}, 4}, {"TIME", EndGameView::LARGE_OFFER, 19, {}, 19},
        {"MOVE", EndGameView::LARGE_OFFER, 20, {3}, 0}, {"TIME", EndGameView::LARGE_OFFER, 25, {3}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameType) + " offer " + std::to_string(c.offer) + " with " + std::to_string(c.gems) + " gems");
        setGems(c.gems);
        // One owner serves all the cases, so its record is emptied before each.
        owner->continued.clear();
        EndGameView* view = showFailure(makeLevel(2, 3, c.gameType));
        tapOn(view->buttons[c.offer]);
        EXPECT_EQ(owner->continued, c.continued);
        EXPECT_EQ(gems(), c.gemsAfter);

        // Short of gems: the warning opens over the dialog, on the dialog's parent.
        const std::vector<WarningView*> warnings = childrenOf<WarningView>(owner);
        // An empty list of continues marks a case that is short of gems, and only such a case may
        // open a warning.
        ASSERT_EQ(warnings.size(), c.continued.empty() ? 1u : 0u);
        if (!warnings.empty()) {
            EXPECT_EQ(warnings[0]->getPosition(), view->getCenter());
            // The warning is sized from the design width of 540, which gives 453.6 x 313.2, and
            // not from the dialog.
            EXPECT_EQ(warnings[0]->getContentSize(), Size(540 * 0.84f, 540 * 0.58f));
            // The warning lies over the dialog, so it has to go before the offer can be tapped
            // again.
            warnings[0]->removeFromParent(false);
            // The page is unchanged: the offer can be taken once the gems are there.
            setGems(c.gems + 20);
            // Twenty more gems cover either price: 2 becomes 22 and 19 becomes 39.
            tapOn(view->buttons[c.offer]);
            EXPECT_EQ(owner->continued.size(), 1u);
        }
        // The old dialog is taken away so that the next case's taps reach only its own.
        view->removeFromParent(false);
    }
}

// After the first payment all five buttons are tapped, so the page buttons must be dead as well as
// the offers. One small pack is charged, 40 - 3 = 37, and the scene hears no page press.
TEST_F(EndGameContinueTest, OneContinueLocksThePageSoASecondTapChargesNothing) {
    setGems(40);
    EndGameView* view = showFailure(makeLevel(2, 3, "TIME"));
    tapOn(view->buttons[EndGameView::SMALL_OFFER]);
    // The scene animates the dialog away; taps during the pop-out must not pay again.
    for (int i = 0; i < 5; ++i) tapOn(view->buttons[i]);
    EXPECT_EQ(owner->continued, std::vector<int>{2});
    EXPECT_EQ(gems(), 37);
    EXPECT_TRUE(FakeGameScene::presses.empty());
}

// The continue is granted when the video has ended, not when it starts: the tap only shows the
// video, registers the dialog as listener and logs the begin event. The label "1_9" joins the map
// and level numbers.
TEST_F(EndGameContinueTest, WatchedVideoGrantsTheVideoContinueAndLogsBothAdEvents) {
    ads->available = true;
    EndGameView* view = showFailure(makeLevel(1, 9, "MOVE"));
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    EXPECT_EQ(ads->shown, std::vector<std::string>{"Default"});
    EXPECT_EQ(ads->listener, view);
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"AD_EVENT", "Video_Ad_Begin", "1_9", 1}}));
    EXPECT_TRUE(owner->continued.empty());

    runtime.step(1.0);  // the video plays
    ads->finishWithReward();
    EXPECT_EQ(owner->continued, std::vector<int>{1});
    // The flag is down again once the continue is granted, which keeps a later close report from
    // granting another.
    EXPECT_FALSE(view->rewardEarned);
    EXPECT_EQ(analytics->events,
              (std::vector<Event>{{"AD_EVENT", "Video_Ad_Begin", "1_9", 1}, {"AD_EVENT", "Video_Ad_Success", "1_9", 1}}));
    // The ten gems from SetUp are untouched, as the video is free.
    EXPECT_EQ(gems(), 10);

    // A second close report finds no reward and does nothing.
    ads->closeWithoutReward();
    EXPECT_EQ(owner->continued.size(), 1u);
    EXPECT_EQ(analytics->events.size(), 2u);
}

// The tap leaves no event, no warning and no lock, so the offer can be tried again once a video is
// there.
TEST_F(EndGameContinueTest, NoVideoAvailableDoesNothing) {
    EndGameView* view = showFailure(makeLevel(3, 1, "TIME"));
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    EXPECT_TRUE(ads->shown.empty());
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(owner->continued.empty());
    EXPECT_TRUE(childrenOf<WarningView>(owner).empty());
    EXPECT_TRUE(view->buttons[EndGameView::VIDEO_OFFER]->touchable);
}

// An abandoned video logs only its begin event and must not lock the page, or the player could not
// try again. The second showing then earns the continue.
TEST_F(EndGameContinueTest, VideoClosedWithoutRewardGrantsNothingAndMayBeWatchedAgain) {
    ads->available = true;
    EndGameView* view = showFailure(makeLevel(3, 1, "TIME"));
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    ads->closeWithoutReward();
    EXPECT_TRUE(owner->continued.empty());
    EXPECT_EQ(analytics->events.size(), 1u);
    for (KeloButton* button : view->buttons) EXPECT_TRUE(button->touchable);

    runtime.step(0.5);
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    ads->finishWithReward();
    EXPECT_EQ(owner->continued, std::vector<int>{1});
    EXPECT_EQ(ads->shown.size(), 2u);
}

// Three gems pay for exactly one small pack. That continue has already locked the page when the
// reward arrives, so the reward adds neither a second continue nor a success event.
TEST_F(EndGameContinueTest, RewardAfterAGemContinueGrantsNoSecondContinue) {
    ads->available = true;
    setGems(3);
    EndGameView* view = showFailure(makeLevel(1, 9, "MOVE"));
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    // Paid for while the video is still up.
    tapOn(view->buttons[EndGameView::SMALL_OFFER]);
    ads->finishWithReward();
    EXPECT_EQ(owner->continued, std::vector<int>{2});
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"AD_EVENT", "Video_Ad_Begin", "1_9", 1}}));
}

TEST_F(EndGameContinueTest, TheDestroyedDialogIsNoLongerTheVideoListener) {
    ads->available = true;
    EndGameView* view = showFailure(makeLevel(1, 9, "MOVE"));
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    ASSERT_EQ(ads->listener, view);

    // The player leaves with the video still up; the dialog goes at the end of the frame.
    view->removeFromParent(false);
    runtime.frame();
    // The ad service holds a bare pointer to the dialog, so it must be cleared by the time the
    // dialog is gone.
    EXPECT_EQ(ads->listener, nullptr);
    ads->finishWithReward();  // reaches no one (a freed dialog would be caught by the sanitizer)
    EXPECT_TRUE(owner->continued.empty());
}

// A dialog may clear the listener only while it is the listener itself. Clearing it regardless
// would cut off whoever registered later.
TEST_F(EndGameContinueTest, ADestroyedDialogLeavesAnotherListenerInPlace) {
    struct OtherListener : sdk::RewardedVideoListener {
        void onRewardedVideoReward(const std::string&, int) override {}
        void onRewardedVideoClose(const std::string&) override {}
    } other;
    EndGameView* view = showFailure(makeLevel(1, 9, "MOVE"));
    tapOn(view->buttons[EndGameView::VIDEO_OFFER]);
    ads->setListener(&other);
    view->removeFromParent(false);
    runtime.frame();
    EXPECT_EQ(ads->listener, &other);
    // The listener is a local of this test, so the ad service must let go of it before it leaves
    // scope.
    ads->setListener(nullptr);
}

}  // namespace
}  // namespace endgametest
