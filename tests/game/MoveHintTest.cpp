// The hint: after the idle delay on a running board, one move the board offers pulses until a
// touch; never while the board is busy, a dialog or the end of the level is up, never in the
// tutorial, and never changing the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "board/BoardGeometry.h"
#include "board/MoveSearch.h"
#include "board/TileDetector.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "game/MoveHint.h"
#include "support/game/GameFixture.h"
#include "widgets/PopupView.h"

namespace {

const char* kTomatoMission = R"([{"missionCount":10,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";

// Gives the tests a board with a single known move and a reading of which tiles pulse, so that a
// hint can be checked cell by cell.
class MoveHintTest : public GameFixture {
protected:
    // A board whose only move is a T of apples in the lower left corner.
    std::vector<int> tCells = {board::indexOf(0, 0), board::indexOf(0, 1), board::indexOf(0, 2), board::indexOf(1, 1)};

    // An ASSERT that fails in here leaves only this helper and not the calling test, which would
    // then go on with a null hint.
    void openWithOneMove() {
        level = makeLevel("MOVE", 20, kTomatoMission);
        open(level.get());
        runtime.step(1.0);  // the first row check and its move search are over
        std::vector<int> codes = boardWithoutFigures();
        for (const int cell : tCells) codes[static_cast<size_t>(cell)] = 0;
        setBoard(codes);
        runtime.step(0.5);  // the pictures follow the codes
        ASSERT_NE(game->moveHint, nullptr);
        // Starts the idle time afresh, so the tests count their delays from this call and not from
        // the half second before it.
        game->moveHint->touched();
    }

    // Gives the cells in rising order, which is why the expected cells are sorted before they are
    // compared.
    std::vector<int> pulsing() const {
        std::vector<int> cells;
        const auto& tiles = game->tileManager->allTiles;
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (tiles[i]->isHinted()) cells.push_back(static_cast<int>(i));
        }
        return cells;
    }
};

TEST_F(MoveHintTest, AfterTheDelayTheFourTilesOfAFigurePulseUntilATouchAndTheBoardStays) {
    openWithOneMove();
    // A copy, not a reference, so the comparison at the end has the board as it was before the
    // hint.
    const board::Grid before = game->tileManager->grid();
    runtime.step(MoveHint::kDefaultDelaySeconds - 0.2);
    EXPECT_TRUE(pulsing().empty()) << "not before the delay";
    // The two steps end 0.2 s before and 0.2 s after the delay.
    runtime.step(0.4);
    std::vector<int> expected = tCells;
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(pulsing(), expected);
    const std::vector<TileNode*>& shown = game->moveHint->shownTiles();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(TileDetector::isAllSameColor(shown));
    EXPECT_NE(TileDetector::checkTetrisObjects(shown), 0) << "the detector takes the four as a figure";
    runtime.step(3.0);
    EXPECT_EQ(pulsing().size(), 4u) << "it goes on pulsing";

    // Any touch, even one beside the board, takes it away and the pictures rest again.
    runtime.touchBegan({2, 2});
    runtime.touchEnded({2, 2});
    runtime.frame();
    EXPECT_TRUE(pulsing().empty());
    // 0.8 is the picture's resting scale. A pulse stopped halfway must not leave a tile larger or
    // smaller.
    for (TileNode* tile : game->tileManager->allTiles) EXPECT_FLOAT_EQ(tile->objectImage->getScale(), 0.8f);
    EXPECT_EQ(game->tileManager->grid().hash(), before.hash()) << "the hint never changes the board";
    for (TileNode* tile : game->tileManager->allTiles) EXPECT_TRUE(tile->isActive);
}

TEST_F(MoveHintTest, ABusyBoardADialogOrTheEndOfTheLevelHoldsTheHintBack) {
    // Each hold is paired with the release that undoes it, so one sequence of steps serves all
    // four reasons.
    const struct {
        const char* name;
        std::function<void(HelloWorld*)> hold, release;
    } cases[] = {
        {"tiles locked for a turn", [](HelloWorld* g) { g->deactivateListeners(); },
         [](HelloWorld* g) { g->activateListeners(); }},
        {"input off", [](HelloWorld* g) { g->inputEnabled = false; }, [](HelloWorld* g) { g->inputEnabled = true; }},
        {"end-of-level page", [](HelloWorld* g) { g->endGameShown = true; },
         [](HelloWorld* g) { g->endGameShown = false; }},
        {"a dialog",
         [](HelloWorld*) {
             auto* dialog = createComponent<PopupView>();
             dialog->setName("test dialog");
             engine::Director::getInstance()->getRunningScene()->addChild(dialog);
         },
         [](HelloWorld*) {
             // Found by name, because the two functions share no variable that could hold the
             // dialog.
             engine::Director::getInstance()->getRunningScene()->getChildByName("test dialog")->removeFromParent();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case opens a level of its own, so no idle time carries over from the case before.
        openWithOneMove();
        runtime.step(MoveHint::kDefaultDelaySeconds - 1.0);
        c.hold(game);
        runtime.step(MoveHint::kDefaultDelaySeconds + 1.0);
        EXPECT_TRUE(pulsing().empty());
        c.release(game);
        // Had the idle time only been paused, 1 s would have been left and the hint would show
        // within this step. It shows in the next one, 0.5 s past a full delay.
        runtime.step(MoveHint::kDefaultDelaySeconds - 0.5);
        EXPECT_TRUE(pulsing().empty()) << "the idle time starts again from nothing";
        runtime.step(1.0);
        EXPECT_EQ(pulsing().size(), 4u);
    }
}

TEST_F(MoveHintTest, TheDelayIsASettingAndZeroTurnsTheHintOff) {
    const struct {
        // A negative number and a word both fall back to the default; only a plain zero means off.
        const char* value;
        float delay;
    } cases[] = {{"2", 2}, {"0", 0}, {"-3", MoveHint::kDefaultDelaySeconds}, {"soon", MoveHint::kDefaultDelaySeconds}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        engine::Settings::getInstance().set("hint_delay_seconds", c.value);
        EXPECT_EQ(MoveHint::delayFromSettings(), c.delay);
    }
    // Must be set before the level opens. The hint object exists even with a zero delay, as
    // openWithOneMove asserts; it just never pulses.
    engine::Settings::getInstance().set("hint_delay_seconds", "0");
    openWithOneMove();
    engine::Settings::getInstance().set("hint_delay_seconds", "");
    runtime.step(30.0);
    EXPECT_TRUE(pulsing().empty());
}

TEST_F(MoveHintTest, TheTutorialBoardHasNoHint) {
    level = makeLevel("MOVE", 20, kTomatoMission, 1, 1);
    open(level.get());
    // Code that reaches for moveHint has to allow for null on this level.
    EXPECT_EQ(game->moveHint, nullptr);
}

TEST(MoveSearchFindMove, GivesTheCellsOfAFigureOrNothing) {
    board::Grid grid;
    // One column on adds 2 and one row up adds 5, modulo 9, so no two touching cells are equal,
    // diagonals included: cell (0,0) gets 1, (1,0) gets 3 and (0,1) gets 6. Without equal
    // neighbours there is no figure to find.
    for (int i = 0; i < board::kCells; ++i) grid.codes[static_cast<size_t>(i)] = 1 + (board::columnOf(i) * 2 + board::rowOf(i) * 5) % 9;
    EXPECT_FALSE(MoveSearch::findMove(grid));
    const int cells[] = {board::indexOf(4, 4), board::indexOf(4, 5), board::indexOf(5, 4), board::indexOf(5, 5)};
    // A figure of rotten tiles is a move too. The cells beside the square hold 9, 5, 6 and 8, so
    // no neighbour of kind 7 can offer a second figure.
    for (const int cell : cells) grid.codes[static_cast<size_t>(cell)] = 107;  // rotten kind 7
    const auto move = MoveSearch::findMove(grid);
    ASSERT_TRUE(move);
    std::vector<int> found(move->begin(), move->end());
    std::sort(found.begin(), found.end());
    // The search promises no order, so its cells are sorted first; the square's own list already
    // rises.
    EXPECT_EQ(found, std::vector<int>(std::begin(cells), std::end(cells)));
}

}  // namespace
