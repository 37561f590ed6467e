// The guided tour of the failure page, shown on the first qualifying failure only.
#include <gtest/gtest.h>

#include "EndGameTestSupport.h"

namespace endgametest {
namespace {
using namespace engine;

// Each case raises a page through the shared fixture, then compares the hand, the text and the
// buttons with places read from the live page, so the checks follow the layout instead of
// repeating its numbers.
class EndGameTourTest : public EndGameFixture {
protected:
    // The default of true makes a key that was never stored read as a failure still to come.
    static bool firstFail() { return UserDefaults::getInstance().getBoolForKey(EndGameView::kFirstFailKey, true); }

    // Where the hand points at step n: the offers' objects, then TRY_AGAIN, then close.
    static Vec2 target(const EndGameView* view, int step) {
        // The order of this table is the order of the tour. The step is not range-checked, so it
        // must be 0 to 4.
        const int index[] = {EndGameView::VIDEO_OFFER, EndGameView::SMALL_OFFER, EndGameView::LARGE_OFFER,
                             EndGameView::TRY_AGAIN_BUTTON, EndGameView::CLOSE_BUTTON};
        const KeloButton* button = view->buttons[index[step]];
        // An offer's button is a child of its offer object, so its own position is measured inside
        // that object; the parent's position is the one comparable with the hand's.
        return step < 3 ? button->getParent()->getPosition() : button->getPosition();
    }

    static void expectHandAt(const EndGameView* view, const Vec2& point) {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_NE(view->tutorialHand, nullptr);
        EXPECT_NEAR(view->tutorialHand->getPositionX(), point.x, 0.5f);
        EXPECT_NEAR(view->tutorialHand->getPositionY(), point.y, 0.5f);
    }
};

TEST_F(EndGameTourTest, StartsOnlyFromLevelSixOfMapTwoOnWhileTheFlagIsSet) {
    struct Case {
        int mapId, levelId;
        bool flag, tour;
    };
    // Each refused case misses by one condition: map 1 is too early, level 5 of map 2 is one
    // short, and the last has the flag cleared on a level that otherwise qualifies.
    const Case cases[] = {{1, 6, true, false}, {2, 5, true, false}, {2, 6, true, true},
                          {4, 12, true, true}, {2, 6, false, false}};
    for (const Case& c : cases) {
        // Written anew in each round, because the rounds share one store.
        UserDefaults::getInstance().setBoolForKey(EndGameView::kFirstFailKey, c.flag);
        EndGameView* view = showFailure(makeLevel(c.mapId, c.levelId, "TIME"));
        EXPECT_EQ(view->tutorialHand != nullptr, c.tour) << "map " << c.mapId << " level " << c.levelId << " flag " << c.flag;
        EXPECT_EQ(view->chief->isVisible(), !c.tour);
        view->removeFromParent(false);
    }
    // The success page never starts it.
    EXPECT_EQ(showSuccess(1, makeLevel(2, 6, "TIME"))->tutorialHand, nullptr);
}

TEST_F(EndGameTourTest, WalksThroughFiveStepsWithOnlyNextReactingThenGivesThePageBack) {
    EndGameView* view = showFailure(makeLevel(2, 6, "MOVE"));
    const Vec2 chiefAt = view->chief->getPosition();

    // Step 0: the text takes the chef's place, the hand points at the video, NEXT below the page.
    ASSERT_NE(view->tutorialLabel, nullptr);
    ASSERT_NE(view->nextButton, nullptr);
    EXPECT_FALSE(view->chief->isVisible());
    EXPECT_FALSE(view->chiefBackground->isVisible());
    EXPECT_EQ(view->tutorialLabel->getString(), text("TUT_0_F"));
    EXPECT_EQ(view->tutorialLabel->getPosition(), chiefAt);
    // With the anchor near an edge of the picture, the hand's position is the spot it points with
    // and not its middle, which lets it be compared directly with a button's position.
    EXPECT_EQ(view->tutorialHand->getAnchorPoint(), Vec2(0.4f, 0.9f));
    expectHandAt(view, target(view, 0));
    EXPECT_EQ(view->nextButton->titleLabel->getString(), text("NEXT"));
    EXPECT_EQ(view->nextButton->getPosition(), at(view, 0.75f, -0.05f));
    for (KeloButton* button : view->buttons) {
        EXPECT_FALSE(button->touchable);
        EXPECT_EQ(button->getOpacity(), 255);  // not dimmed
    }

    // The hand bobs 10 points up and back, every 0.6 s.
    runtime.step(0.3);
    expectHandAt(view, target(view, 0) + Vec2(0, 10));
    runtime.step(0.3);
    expectHandAt(view, target(view, 0));

    // With 50 gems in hand, an empty purse cannot be the reason why the taps below have no effect.
    setGems(50);
    for (KeloButton* button : view->buttons) tapOn(button);
    EXPECT_TRUE(FakeGameScene::presses.empty());
    EXPECT_TRUE(owner->continued.empty());

    // Step 0 came with the page, so the loop presses NEXT four times, for steps 1 to 4.
    for (int step = 1; step < EndGameView::kTourSteps; ++step) {
        runtime.step(0.15);  // mid-bob: the move must still land on the next control
        ASSERT_TRUE(tapOn(view->nextButton));
        EXPECT_EQ(view->tutorialLabel->getString(), text("TUT_" + std::to_string(step) + "_F"));
        // After 0.1 s the hand has arrived; another 0.3 s brings it to the top of a bob around the
        // new place, which shows that the bobbing started afresh from there.
        runtime.step(0.1);
        expectHandAt(view, target(view, step));
        runtime.step(0.3);
        expectHandAt(view, target(view, step) + Vec2(0, 10));
        // The flag has to outlast every step, since only the end of the tour may clear it.
        EXPECT_TRUE(firstFail());
    }

    // The fifth NEXT ends the tour.
    ASSERT_TRUE(tapOn(view->nextButton));
    EXPECT_EQ(view->tutorialLabel, nullptr);
    EXPECT_EQ(view->tutorialHand, nullptr);
    EXPECT_EQ(view->nextButton, nullptr);
    // The members are null right after the press; the child list is searched a frame later, by
    // which time the hand must have left the page.
    runtime.frame();
    EXPECT_TRUE(childrenOf<Sprite>(view, "hand.png").empty());
    EXPECT_TRUE(view->chief->isVisible());
    EXPECT_TRUE(view->chiefBackground->isVisible());
    EXPECT_FALSE(firstFail());
    for (KeloButton* button : view->buttons) EXPECT_TRUE(button->touchable);
    tapOn(view->buttons[EndGameView::TRY_AGAIN_BUTTON]);
    // The list was never cleared, so a count of one also shows that the taps made during the tour
    // left nothing behind.
    EXPECT_EQ(FakeGameScene::presses.size(), 1u);

    // Seen once, never again.
    view->removeFromParent(false);
    EXPECT_EQ(showFailure(makeLevel(2, 6, "MOVE"))->tutorialHand, nullptr);
}

TEST_F(EndGameTourTest, LeavingDuringTheTourKeepsItForTheNextFailure) {
    EndGameView* view = showFailure(makeLevel(3, 8, "TIME"));
    // One NEXT puts the tour at its second step, under way but unfinished.
    tapOn(view->nextButton);
    view->removeFromParent(false);
    runtime.frame();
    EXPECT_TRUE(firstFail());
    EXPECT_NE(showFailure(makeLevel(3, 8, "TIME"))->tutorialHand, nullptr);
}

TEST_F(EndGameTourTest, OffersThatCannotBeTakenStayDimmedThroughAndAfterTheTour) {
    setGems(50);
    EndGameView* view = showFailure(makeLevel(2, 6, "TIME"), {0, 0}, false);
    for (int step = 0; step < EndGameView::kTourSteps; ++step) {
        // Counting from VIDEO_OFFER to LARGE_OFFER relies on the three offers having consecutive
        // indices.
        for (int i = EndGameView::VIDEO_OFFER; i <= EndGameView::LARGE_OFFER; ++i) {
            EXPECT_EQ(view->buttons[i]->getOpacity(), ContinueObject::kDisabledOpacity);
        }
        // The opacity is checked before each press, so all five steps are covered and the last
        // press ends the tour.
        tapOn(view->nextButton);
    }
    ASSERT_EQ(view->tutorialHand, nullptr);
    for (int i = EndGameView::VIDEO_OFFER; i <= EndGameView::LARGE_OFFER; ++i) {
        // The end of the tour makes buttons touchable again, as the close button below shows, but
        // it must not revive an offer that was unavailable before.
        EXPECT_FALSE(view->buttons[i]->touchable);
        EXPECT_EQ(view->buttons[i]->getOpacity(), ContinueObject::kDisabledOpacity);
        tapOn(view->buttons[i]);
    }
    EXPECT_TRUE(owner->continued.empty());
    EXPECT_EQ(gems(), 50);
    EXPECT_TRUE(view->buttons[EndGameView::CLOSE_BUTTON]->touchable);
}

TEST_F(EndGameTourTest, StepsOutsideARunningTourChangeNothing) {
    EndGameView* view = showFailure(makeLevel(1, 6, "TIME"));
    ASSERT_EQ(view->tutorialHand, nullptr);
    // Steps run from 0 to 4, so 5 is the first one past the end and -1 the last one before the
    // start.
    view->showFailTutorial(5);
    view->showFailTutorial(-1);
    EXPECT_EQ(view->tutorialHand, nullptr);
    for (KeloButton* button : view->buttons) EXPECT_TRUE(button->touchable);
    EXPECT_TRUE(firstFail());  // only a completed tour clears it

    // A page without the failure buttons has nothing to tour.
    EndGameView* success = showSuccess(2, makeLevel(2, 6, "TIME"));
    // Step 0 is in range, so here it is the kind of page that has to stop the tour.
    success->showFailTutorial(0);
    EXPECT_EQ(success->tutorialHand, nullptr);
}

}  // namespace
}  // namespace endgametest
