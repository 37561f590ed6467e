// The two pages of the end-game dialog: what each shows and where its buttons lead.
#include <gtest/gtest.h>

#include "EndGameTestSupport.h"
#include "engine/Shader.h"
#include "ui/Chief.h"
#include "ui/TargetObjects.h"
#include "widgets/AppColors.h"

namespace endgametest {
namespace {
using namespace engine;

using EndGamePagesTest = EndGameFixture;

// Positions are fractions of the dialog's size worked out in floats, so they are compared within a
// hundredth of a point, not exactly.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}

// The frames a chef stacks, bottom to top.
std::vector<std::string> chiefFrames(const Chief* chief) {
    // Child order is the stacking order. The cast is unchecked, so this holds only while a chef
    // has nothing but sprites as children.
    std::vector<std::string> frames;
    for (const Node* child : chief->getChildren()) frames.push_back(static_cast<const Sprite*>(child)->getImageName());
    return frames;
}

// Walks the whole success page for level 12 of map 3. Places are given as fractions of the dialog,
// which `at` turns into points, so they hold for the fixture's 513 x 669.6 window.
TEST_F(EndGamePagesTest, SuccessPageShowsTheCheeringChefTheEndTextTheScoreAndTwoButtonsForTheScene) {
    EndGameView* view = showSuccess(2, makeLevel(3, 12, "TIME"), 324);

    ASSERT_EQ(childrenOf<Sprite>(view, "play_window.png").size(), 1u);
    EXPECT_EQ(childrenOf<Sprite>(view, "play_window.png")[0]->getBoundingBox().size, Size(kWidth, kSuccessHeight));
    ASSERT_NE(view->chief, nullptr);
    EXPECT_EQ(chiefFrames(view->chief), (std::vector<std::string>{"1_1.png", "1_2.png", "1_3.png", "1_4.png", "1_5.png"}));
    expectNear(view->chief->getPosition(), at(view, 0.5f, 0.69f));
    expectNear(view->chiefBackground->getPosition(), at(view, 0.49f, 0.67f));

    const std::vector<Label*> labels = childrenOf<Label>(view);
    // The labels come in child order, which the checks below rely on: the end text is index 0 and
    // the score index 1.
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0]->getString(), Localization::getInstance()->localize("END_GAME", text("3_12")));
    EXPECT_EQ(labels[0]->getTextColor(), AppColors::appRedColor());
    expectNear(labels[0]->getPosition(), at(view, 0.5f, 0.455f));
    EXPECT_FLOAT_EQ(labels[0]->getMaxLineWidth(), kWidth * 0.75f);
    // The final score, under the end text and above CONTINUE.
    EXPECT_EQ(labels[1]->getString(), Localization::getInstance()->localize("SCORE", "324"));
    // The check above would also hold if the text were missing and both sides gave the same
    // fallback; this one makes sure the number is really shown.
    EXPECT_NE(labels[1]->getString().find("324"), std::string::npos);
    EXPECT_LT(labels[1]->getPositionY(), labels[0]->getPositionY());

    const std::vector<KeloButton*> play = childrenOf<KeloButton>(view, "play_button.png");
    const std::vector<KeloButton*> close = childrenOf<KeloButton>(view, "close_popup.png");
    ASSERT_EQ(play.size(), 1u);
    ASSERT_EQ(close.size(), 1u);
    ASSERT_NE(play[0]->titleLabel, nullptr);
    EXPECT_EQ(play[0]->titleLabel->getString(), text("CONTINUE"));
    expectNear(play[0]->getPosition(), at(view, 0.5f, 0.25f));
    expectNear(close[0]->getPosition(), at(view, 0.93f, 0.94f));
    // The indexed button list belongs to the failure page; here the two buttons are found by their
    // frames instead.
    EXPECT_TRUE(view->buttons.empty());

    // Both buttons go to the scene's call-back with the scene as responder and no tag.
    EXPECT_TRUE(tapOn(play[0]));
    EXPECT_TRUE(tapOn(close[0]));
    // Two presses, one for each tap, so neither button calls back twice.
    ASSERT_EQ(FakeGameScene::presses.size(), 2u);
    for (const auto& press : FakeGameScene::presses) {
        EXPECT_EQ(press.responder, owner);
        EXPECT_EQ(press.tag, Node::INVALID_TAG);
    }
    // The page is modal: a touch anywhere else is held by the dialog.
    EXPECT_TRUE(runtime.tap({1, 1}));
}

// Star i is gold when i is below the number earned: with 2 stars, stars 0 and 1 are gold and star
// 2 is grey. The loop covers 0 to 3, so both the all-grey and the all-gold page are checked.
TEST_F(EndGamePagesTest, EarnedStarsAreGoldAndTheOthersGrey) {
    // Fractions of the dialog's size; y 0 puts the centres of the stars on the window's lower
    // edge.
    const Vec2 expectedAt[3] = {{0.14f, 0}, {0.5f, 0}, {0.86f, 0}};
    // Both numbers are fractions of the dialog's width, the height too: the middle star is 0.46 x
    // 513 = 235.98 wide and 0.44 x 513 = 225.72 high.
    const Size expectedSize[3] = {{0.3f, 0.34f}, {0.46f, 0.44f}, {0.3f, 0.34f}};
    for (int stars = 0; stars <= 3; ++stars) {
        EndGameView* view = showSuccess(stars, makeLevel(1, 4, "MOVE"));
        for (int i = 0; i < 3; ++i) {
            const std::vector<Sprite*> star = childrenOf<Sprite>(view, "star_" + std::to_string(i + 1) + ".png");
            ASSERT_EQ(star.size(), 1u);
            EXPECT_EQ(grey(star[0]), i >= stars) << stars << " stars, star " << i;
            // The fixture's `blurred` is true for a sprite with any shader program, so this also
            // demands that a gold star has none at all.
            EXPECT_EQ(blurred(star[0]), i >= stars) << stars << " stars, star " << i << ": gold has no program";
            expectNear(star[0]->getPosition(), at(view, expectedAt[i].x, expectedAt[i].y));
            EXPECT_NEAR(star[0]->getBoundingBox().size.width, kWidth * expectedSize[i].width, 0.01f);
            EXPECT_NEAR(star[0]->getBoundingBox().size.height, kWidth * expectedSize[i].height, 0.01f);
        }
        // Takes the page away before the next one is added to the same owner, so that only one
        // dialog is there at a time.
        view->removeFromParent(false);
    }
}

// The server's answer to the win comes after the page: its own score and stars replace the
// game's, and one line across the top of the window says how it ranked; it starts empty.
TEST_F(EndGamePagesTest, TheServersResultAndItsRankingLineComeUnderTheScore) {
    // The page opens with the game's own result, 1 star and 120 points, so that the server's 3
    // stars and 330 points below differ from it in both.
    EndGameView* view = showSuccess(1, makeLevel(1, 4, "MOVE"), 120);
    ASSERT_NE(view->resultLine, nullptr);
    EXPECT_EQ(view->resultLine->getString(), "");
    expectNear(view->resultLine->getPosition(), at(view, 0.5f, 0.94f));

    view->showServerResult(330, 3);
    view->setResultLine("Rank 4 on the leaderboard");
    EXPECT_EQ(view->scoreLabel->getString(), Localization::getInstance()->localize("SCORE", "330"));
    EXPECT_EQ(view->resultLine->getString(), "Rank 4 on the leaderboard");
    for (int i = 0; i < 3; ++i) {
        // Stars 1 and 2 were grey when the page opened, so the server's answer has to clear their
        // shader; star 0 has to stay gold.
        EXPECT_FALSE(grey(childrenOf<Sprite>(view, "star_" + std::to_string(i + 1) + ".png").at(0))) << "star " << i;
    }
}

TEST_F(EndGamePagesTest, FailurePageHoldsTheSadChefAndItsButtonsInOrder) {
    EndGameView* view = showFailure(makeLevel(2, 3, "TIME"), {4, 5});

    EXPECT_EQ(childrenOf<Sprite>(view, "popup_bg.png").size(), 1u);
    EXPECT_EQ(chiefFrames(view->chief), (std::vector<std::string>{"2_1.png", "2_2.png", "2_3.png", "2_4.png", "2_5.png", "2_6.png"}));
    expectNear(view->chief->getPosition(), at(view, 0.5f, 0.79f));
    expectNear(view->chiefBackground->getPosition(), at(view, 0.49f, 0.77f));

    // Try again, close and three offers; the count is asserted first because the checks below
    // index the list by the view's constants.
    ASSERT_EQ(view->buttons.size(), 5u);
    EXPECT_EQ(view->buttons[EndGameView::TRY_AGAIN_BUTTON]->getImageName(), "play_button.png");
    EXPECT_EQ(view->buttons[EndGameView::TRY_AGAIN_BUTTON]->titleLabel->getString(), text("TRY_AGAIN"));
    expectNear(view->buttons[EndGameView::TRY_AGAIN_BUTTON]->getPosition(), at(view, 0.5f, 0.38f));
    EXPECT_EQ(view->buttons[EndGameView::CLOSE_BUTTON]->getImageName(), "close_popup.png");
    expectNear(view->buttons[EndGameView::CLOSE_BUTTON]->getPosition(), at(view, 0.93f, 0.95f));
    for (int i = 0; i < 3; ++i) {
        // An offer's button sits inside a `ContinueObject`, and it is that parent, not the button,
        // that is placed on the page: at 0.25, 0.5 and 0.75 of the width.
        const Node* offer = view->buttons[EndGameView::VIDEO_OFFER + i]->getParent();
        ASSERT_NE(dynamic_cast<const ContinueObject*>(offer), nullptr);
        expectNear(offer->getPosition(), at(view, 0.25f + 0.25f * i, 0.19f));
    }

    // TRY_AGAIN carries tag 1 and close tag 0, both with the scene as responder.
    EXPECT_TRUE(tapOn(view->buttons[EndGameView::TRY_AGAIN_BUTTON]));
    EXPECT_TRUE(tapOn(view->buttons[EndGameView::CLOSE_BUTTON]));
    ASSERT_EQ(FakeGameScene::presses.size(), 2u);
    // The tag is how the scene tells the two buttons apart, since both reach the same call-back
    // with the same responder.
    EXPECT_EQ(FakeGameScene::presses[0].tag, 1);
    EXPECT_EQ(FakeGameScene::presses[1].tag, 0);
    EXPECT_EQ(FakeGameScene::presses[0].responder, owner);
    // The page's own buttons go only to the call-back; `continueGame` is not called by either.
    EXPECT_TRUE(owner->continued.empty());
}

// Runs the page with 0 to 4 missions. One to three are shown in a row at the places given in `xs`;
// with none, or with four, no target is listed.
TEST_F(EndGamePagesTest, MissedTargetsAreListedOnOneLineByMissionCount) {
    struct Case {
        size_t missions;
        std::vector<float> xs;
    };
    const Case cases[] = {{1, {0.5f}}, {2, {0.33f, 0.67f}}, {3, {0.25f, 0.5f, 0.75f}}, {4, {}}, {0, {}}};
    // Pictures and counts of the level's first three missions, in order. A count is collected over
    // needed: 3 of 10, 0 of 5, 6 of 7. The fourth collected number, 1, appears nowhere, as a level
    // with four missions lists no targets.
    const char* images[] = {"apple.png", "stick.png", "tomato.png"};
    const char* counts[] = {"3/10", "0/5", "6/7"};
    for (const Case& c : cases) {
        EndGameView* view = showFailure(makeLevel(2, 3, "MOVE", c.missions), {3, 0, 6, 1});
        const std::vector<TargetObjects*> targets = childrenOf<TargetObjects>(view);
        ASSERT_EQ(targets.size(), c.xs.size()) << c.missions << " missions";
        for (size_t i = 0; i < targets.size(); ++i) {
            expectNear(targets[i]->getPosition(), at(view, c.xs[i], 0.54f));
            // Height is taken from the dialog's width as well: 102.6 x 128.25 points.
            EXPECT_EQ(targets[i]->getContentSize(), Size(kWidth * 0.2f, kWidth * 0.25f));
            EXPECT_EQ(childrenOf<Sprite>(targets[i], "bg_veggie.png").size(), 1u);
            EXPECT_EQ(childrenOf<Sprite>(targets[i], images[i]).size(), 1u);
            const std::vector<Label*> label = childrenOf<Label>(targets[i]);
            ASSERT_EQ(label.size(), 1u);
            EXPECT_EQ(label[0]->getString(), counts[i]);
            // The label's box is in the target's own space, so its middle is compared with half
            // the target's width, 51.3.
            EXPECT_NEAR(label[0]->getBoundingBox().getMidX(), targets[i]->getContentSize().width / 2, 0.5f)
                << counts[i] << " is not centred under its picture";
        }
        view->removeFromParent(false);
    }
}

TEST_F(EndGamePagesTest, MissingCollectedCountsShowAsZero) {
    // Three missions but only one collected number, so the second and third have no entry to read
    // and must fall back to 0.
    EndGameView* view = showFailure(makeLevel(2, 3, "MOVE", 3), {8});
    const std::vector<TargetObjects*> targets = childrenOf<TargetObjects>(view);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(childrenOf<Label>(targets[0])[0]->getString(), "8/10");
    EXPECT_EQ(childrenOf<Label>(targets[2])[0]->getString(), "0/7");
}

// The same three offers give moves or seconds depending on the level's game type, and the caption
// uses the singular for a single move.
TEST_F(EndGamePagesTest, OffersShowTheirFramesAmountsAndUnits) {
    struct Case {
        const char* gameType;
        int amounts[3];
        const char* captions[3];
    };
    const Case cases[] = {{"MOVE", {1, 2, 4}, {"+1 move", "+2 moves", "+4 moves"}}, {"TIME", {3, 5, 10}, {"+3 sec", "+5 sec", "+10 sec"}}};
    const char* frames[] = {"video_packet.png", "average_packet.png", "big_packet.png"};
    for (const Case& c : cases) {
        EndGameView* view = showFailure(makeLevel(2, 3, c.gameType));
        for (int i = 0; i < 3; ++i) {
            // Relies on the three offers having consecutive indices from `VIDEO_OFFER` on.
            KeloButton* button = view->buttons[EndGameView::VIDEO_OFFER + i];
            EXPECT_EQ(button->getImageName(), frames[i]);
            // The amount travels as the button's tag, so the tag and the caption have to agree.
            EXPECT_EQ(button->getTag(), c.amounts[i]) << c.gameType;
            EXPECT_TRUE(button->touchable);
            EXPECT_EQ(button->getOpacity(), 255);
            const std::vector<Label*> caption = childrenOf<Label>(button->getParent());
            ASSERT_EQ(caption.size(), 1u);
            EXPECT_EQ(caption[0]->getString(), c.captions[i]);
            // Button and caption share a parent, so their x values can be compared directly.
            EXPECT_NEAR(caption[0]->getBoundingBox().getMidX(), button->getPositionX(), 0.5f)
                << c.captions[i] << " is not centred under its picture";
        }
        view->removeFromParent(false);
    }
}

TEST_F(EndGamePagesTest, OffersAreDimmedAndDeadWhenContinuingIsNotAllowed) {
    // Plenty of gems here and a video made available below, so an offer that stays dead does so
    // because continuing is not allowed, not because it can't be paid for.
    setGems(100);
    EndGameView* view = showFailure(makeLevel(2, 3, "TIME"), {0, 0}, false);
    ads->available = true;
    for (int i = EndGameView::VIDEO_OFFER; i <= EndGameView::LARGE_OFFER; ++i) {
        EXPECT_EQ(view->buttons[i]->getOpacity(), ContinueObject::kDisabledOpacity);
        EXPECT_FALSE(view->buttons[i]->touchable);
        // The result is not checked: the dialog is modal and may hold the touch even when the
        // button ignores it. What counts is that nothing follows from it.
        tapOn(view->buttons[i]);
    }
    EXPECT_TRUE(ads->shown.empty());
    EXPECT_TRUE(owner->continued.empty());
    EXPECT_EQ(gems(), 100);
    // The scene's own buttons still work.
    EXPECT_TRUE(tapOn(view->buttons[EndGameView::TRY_AGAIN_BUTTON]));
    // Exactly one press also shows that none of the taps on the offers reached the page's
    // call-back.
    EXPECT_EQ(FakeGameScene::presses.size(), 1u);
}

}  // namespace
}  // namespace endgametest
