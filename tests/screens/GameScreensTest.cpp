// The game screen, its end-of-level pages and their dialogs on every window shape.
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

#include "board/BoardGeometry.h"
#include "game/TileNode.h"
#include "game/HelloWorld.h"
#include "game/TutorialTextBox.h"
#include "screens/ScreenMatrix.h"
#include "ui/BottomBar.h"
#include "ui/EndGameView.h"
#include "ui/GemBar.h"
#include "ui/LeaveLevelView.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/WarningView.h"
#include "widgets/ScreenSpace.h"
#include "app/SceneStates.h"
#include "engine/Director.h"
#include "watch/ReplayScene.h"

namespace {
using namespace engine;
using screentest::ScreenMatrixTest;

// Brings the game screen into each of its states and checks there where things lie, what is hidden
// and which buttons react, once for every entry of kScreenShapes. Most tests wrap the way to a
// state in a builder lambda, which plays the level, ends it or taps a button, and returns the node
// to examine. The builder goes to a shared check together with the number of buttons expected to
// answer. Each builder starts from a new level or scene, so a button that leaves the screen does
// not spoil the next build.
class GameScreens : public ScreenMatrixTest {
protected:
    HelloWorld* failedLevel(int mapId = 2, int levelId = 3) {
        playLevel("TIME", 30, mapId, levelId);
        failLevel();
        return game;
    }
    // The row is used only after 0.3 seconds have run, giving it time to unfold before its buttons
    // are looked up or tapped.
    void unfoldBar() {
        game->bottomBar->toggleButtons();
        runtime.step(0.3);
    }
    // The centre in world coordinates, which is where a tap has to land whatever the node's parent
    // or scale.
    static Vec2 middleOf(const Node* node) {
        const Rect box = screenspace::worldBox(node);
        return {box.getMidX(), box.getMidY()};
    }
};

TEST_P(GameScreens, TheBoardTakesAShapeAndTheMenuBarAnswersWithItsFoldedRowOutOfSight) {
    // No figure and no row of one kind anywhere, but a line of tomatoes up column 2.
    std::vector<int> line;
    // Cells (2, 0) to (2, 3), four neighbours in a straight line that one drag can cover.
    for (int row = 0; row < 4; ++row) line.push_back(board::indexOf(2, row));
    playLevel("MOVE", 20, boardWith(line, 24));
    runtime.step(0.5);
    dragOverCells(line);
    runtime.step(1.0);
    // The level starts with 20 moves, so 19 shows that the drag was accepted and cost exactly one.
    EXPECT_EQ(game->timeBar->countLabel->getString(), "19") << "the drag was not a move";

    playLevel("MOVE", 20);
    runtime.step(0.3);
    ASSERT_TRUE(game->bottomBar->collapsed);
    for (const KeloButton* button : game->bottomBar->barButtons) EXPECT_TRUE(outOfSight(button));
    // One button answers while the row is folded and four once it is open. A folded button that
    // still took touches would upset the first count.
    expectEveryButtonAnswers("game screen", 1, [this] { return playLevel("MOVE", 20); });
    expectEveryButtonAnswers("game screen, bar open", 4, [this] {
        playLevel("MOVE", 20);
        unfoldBar();
        return game;
    });
}

TEST_P(GameScreens, TheFailurePageIsCentredWithTheBarsGoneAndEveryButtonAnswers) {
    failedLevel();
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_TRUE(centredOnScreen(game->endGameView));
    EXPECT_TRUE(wholeOnScreen(game->endGameView));
    EXPECT_TRUE(outOfSight(game->timeBar)) << "time bar";
    EXPECT_TRUE(outOfSight(game->starBar)) << "star bar";
    EXPECT_TRUE(outOfSight(game->bottomBar)) << "menu bar";
    // The row's buttons are checked one by one as well, since the box of the bar alone need not
    // tell where they are.
    for (const KeloButton* button : game->bottomBar->barButtons) EXPECT_TRUE(outOfSight(button)) << "menu bar row";
    for (const TileNode* tile : game->tiles()) EXPECT_TRUE(outOfSight(tile)) << "tile";
    EXPECT_TRUE(outOfSight(game->boardFrame)) << "board";
    EXPECT_TRUE(wholeOnScreen(game->lifeBar));
    EXPECT_TRUE(wholeOnScreen(game->gemBar));
    // TRY_AGAIN, three offers and close; the lives bar's plus (a life was spent on the level).
    expectEveryButtonAnswers("failure page", 5 + 1, [this] { return failedLevel(); });
}

TEST_P(GameScreens, TheDialogsOverTheFailurePageAreCentredDimEverythingAndAnswer) {
    // The return type is spelled out because the dialog's own pointer type would be deduced
    // otherwise, and these builders are all handed over as giving a Node.
    const auto refill = [this]() -> Node* {
        failedLevel();
        const Vec2 plus = middleOf(game->lifeBar->plusButton);
        runtime.tap(plus);
        return dialogOn<LifeFillView>(game->boardArea);
    };
    const auto noLives = [this]() -> Node* {
        failedLevel();
        // Lives drop to zero only once the failure page is up, so it is the retry tap that meets
        // the empty count and not the start of the level.
        Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.lives = 0; });
        runtime.tap(middleOf(game->endGameView->buttons[EndGameView::TRY_AGAIN_BUTTON]));
        return dialogOn<WarningView>(game);
    };
    expectDialogsRight({{"lives refill", refill, 2}, {"no lives", noLives, 1}});
}

TEST_P(GameScreens, TheQuestionBeforeLeavingIsCentredDimsEverythingAndAnswers) {
    const auto question = [this]() -> Node* {
        playLevel("MOVE", 20);
        unfoldBar();
        const std::vector<KeloButton*>& row = game->bottomBar->barButtons;
        // Looked up by tag, so the test does not depend on the button's place in the row.
        const auto leave = std::find_if(row.begin(), row.end(),
                                        [](const KeloButton* button) { return button->getTag() == BottomBar::kGameLeaveTag; });
        // Without this, a row that lacks the button would have its end iterator dereferenced
        // below.
        if (leave == row.end()) return nullptr;
        runtime.tap(middleOf(*leave));
        return dialogOn<LeaveLevelView>(game);
    };
    // Leave and stay.
    expectDialogsRight({{"leave question", question, 2}});
}

TEST_P(GameScreens, TheFirstFailTourAndTheSuccessPageAnswer) {
    expectEveryButtonAnswers("first-fail tour", 1, [this] {
        // Set inside the builder, so the tour is due on every build. It leaves one button
        // answering where the ordinary failure page has six.
        UserDefaults::getInstance().setBoolForKey(EndGameView::kFirstFailKey, true);
        return failedLevel(2, 6)->endGameView;
    });

    const auto won = [this]() -> Node* {
        playLevel("MOVE", 20);
        winLevel();
        return game->endGameView;
    };
    // Built once here for the checks of position; the button check below builds its own.
    won();
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_TRUE(centredOnScreen(game->endGameView));
    EXPECT_TRUE(wholeOnScreen(game->endGameView));
    EXPECT_TRUE(outOfSight(game->bottomBar)) << "menu bar";
    expectEveryButtonAnswers("success page", 2, won);
}

TEST_P(GameScreens, TheTutorialsSpeechBoxLeavesTheMenuBarUncoveredAndTakesTouchesItself) {
    const auto tutorial = [this]() -> Node* {
        level = makeLevel("MOVE", 20, R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
        Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.lives = 5; });
        open(level.get());
        runtime.step(1.2);
        unfoldBar();
        return game->bottomBar;
    };
    tutorial();
    ASSERT_NE(game->tutorialTextBox, nullptr);
    for (const KeloButton* button : game->bottomBar->barButtons) EXPECT_TRUE(drawnAbove(button, game->tutorialTextBox));
    // Taken after the bar was unfolded and before the tap, so only a click caused by the tap can
    // change it.
    const size_t clicks = playedCount("button_click");
    // The unfolded row is drawn over the box and takes the touches it covers: a point of the box
    // that no button of the bar covers.
    const Rect box = screenspace::worldBox(game->tutorialTextBox);
    const std::vector<KeloButton*> bar = touchableButtons(game->bottomBar);
    std::optional<Vec2> uncovered;
    // Tries the 49 inner points of an eight by eight grid over the box and stops at the first one
    // free of buttons. Row 1, column 1 lies an eighth of the width and height in from the lowest
    // corner; the edges themselves are left out.
    for (int row = 1; row < 8 && !uncovered; ++row) {
        for (int column = 1; column < 8 && !uncovered; ++column) {
            const Vec2 point(box.getMinX() + box.size.width * column / 8, box.getMinY() + box.size.height * row / 8);
            if (std::none_of(bar.begin(), bar.end(), [&](const KeloButton* b) { return b->touchBox().containsPoint(point); }))
                uncovered = point;
        }
    }
    ASSERT_TRUE(uncovered) << "the menu bar covers the whole speech box";
    runtime.tap(*uncovered);
    runtime.step(0.3);
    // An unchanged count means the box kept the tap and nothing beneath it was pressed.
    EXPECT_EQ(playedCount("button_click"), clicks) << "a tap on the speech box pressed a button";
    expectEveryButtonAnswers("tutorial menu bar", 4, tutorial);
}

// The replay of a won game: the board and the controls lie on the screen, and play/pause, the two
// speeds not chosen and leave answer.
TEST_P(GameScreens, TheReplayScreenKeepsItsBoardAndControlsOnTheScreenAndEveryControlAnswers) {
    // Made once outside the builder and owned by the fixture, since every build passes the bare
    // pointer to the replay.
    level = makeLevel("MOVE", 20, R"([{"missionCount":8,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    const auto build = [this]() -> Node* {
        Director::getInstance()->replaceScene(scenestates::replayOfTheBotsWin(level.get()));
        // The frame lets the director change scenes before the running one is searched.
        runtime.frame();
        return firstChildOf<ReplayScene>(Director::getInstance()->getRunningScene());
    };
    expectEveryButtonAnswers("replay", 1 + 2 + 1, build);
    // The cast holds because build() returns only what firstChildOf<ReplayScene> found; a null
    // result stays null and is caught on the next line.
    auto* replay = static_cast<ReplayScene*>(build());
    ASSERT_NE(replay, nullptr);
    ASSERT_NE(replay->session(), nullptr) << "the bot's game is played back";
    for (const Node* shown : {static_cast<const Node*>(replay->scoreLabel), static_cast<const Node*>(replay->titleLabel)}) {
        EXPECT_TRUE(contains(screenspace::visibleRect(), screenspace::worldBox(shown)));
    }
    // The whole game has to play to its end by itself within sixty seconds, with no control
    // touched.
    runtime.step(60, 0.05);
    EXPECT_TRUE(replay->finished);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GameScreens, ::testing::ValuesIn(kScreenShapes), screentest::shapeName);

}  // namespace
