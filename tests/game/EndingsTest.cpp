// The edges of a level's end: a shape just before the limit runs out, leaving during the winning
// count-down, a cascade after the last move, missions finished just after a continue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Event.h"
#include "player/Player.h"
#include "support/game/GameFixture.h"
#include "ui/EndGameView.h"

namespace {
using namespace engine;

const char* kTomatoMission = R"([{"missionCount":10,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";

class EndingsTest : public GameFixture {
protected:
    // A board with no figure and no row of one kind, but four tomatoes up column 0.
    void dealTomatoStick() {
        std::vector<int> codes(36);
        for (int i = 0; i < 36; ++i) codes[static_cast<size_t>(i)] = 1 + ((i / 6) * 2 + (i % 6) * 5) % 9;
        for (int row = 0; row < 4; ++row) codes[static_cast<size_t>(row)] = 24;
        setBoard(codes);
        runtime.step(0.5);
    }
    // The limit's label over `seconds`, frame by frame: every text it showed.
    std::vector<std::string> limitTextsOver(double seconds) {
        std::vector<std::string> shown;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            runtime.frame();
            const std::string text = game->timeBar->countLabel->getString();
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
        return shown;
    }
};

TEST_F(EndingsTest, AShapeMadeJustBeforeTheTimeRunsOutStillCounts) {
    level = makeLevel("TIME", 30, kTomatoMission);
    open(level.get());
    dealTomatoStick();
    dragOverCells({0, 1, 2, 3});
    runtime.step(0.1);
    game->timeBarDidEndCounting();  // the clock runs out 0.1 s after the shape, before its removal
    runtime.step(3.0);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_EQ(game->progress.collected, std::vector<int>{4}) << "the shape's tomatoes were thrown away";
    EXPECT_EQ(game->progress.score, 12);
}

TEST_F(EndingsTest, LeavingDuringTheWinningCountDownRecordsTheWinAndGivesTheLifeBack) {
    level = makeLevel("MOVE", 10, kTomatoMission);
    open(level.get());
    ASSERT_EQ(Player::getInstance()->gameInfo().lives, 4);
    // Done (no move of its own): the count-down of the ten moves left starts.
    game->targetBars[0]->setCollectedTotal(10);
    runtime.step(0.5);
    ASSERT_TRUE(game->progress.won);
    runtime.pressKey(KeyCode::KEY_BACK);  // unfolds the menu bar
    runtime.pressKey(KeyCode::KEY_BACK);  // leaves
    runtime.step(1.0);
    const PlayerLevelInfo* recorded = Player::getInstance()->getLevelInfo(3, 2);
    ASSERT_NE(recorded, nullptr) << "the completed level was lost";
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, 5);
    EXPECT_EQ(recorded->score, 10 * 12) << "the moves left still turn into points";
}

TEST_F(EndingsTest, TheMovesLeftNeverShowBelowZeroAndAWinningCascadeCostsNoMove) {
    // A cascade after the last move finishes the mission: the moves were already at 0.
    level = makeLevel("MOVE", 1, kTomatoMission);
    open(level.get());
    dealTomatoStick();
    dragOverCells({0, 1, 2, 3});
    runtime.step(0.45);  // the move is made and counted: no moves left, the loss begins
    ASSERT_EQ(game->timeBar->count, 0);
    game->targetBars[0]->setCollectedTotal(10);  // as the cascade's row would
    for (const std::string& text : limitTextsOver(3.0)) EXPECT_EQ(text.find('-'), std::string::npos) << text;
    EXPECT_GE(game->progress.limitLeft, 0);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_TRUE(game->progress.won);

    // With moves left, the cascade's win turns all of them into points.
    level = makeLevel("MOVE", 5, kTomatoMission);
    open(level.get());
    dealTomatoStick();
    dragOverCells({0, 1, 2, 3});
    runtime.step(0.45);
    ASSERT_EQ(game->timeBar->count, 4);
    const int before = game->progress.score;
    game->targetBars[0]->setCollectedTotal(10);
    runtime.step(3.0);
    EXPECT_EQ(game->progress.score - before, 4 * 12);
}

TEST_F(EndingsTest, MissionsFinishedJustAfterAContinueEndTheLevelWithNoClockLeftTicking) {
    level = makeLevel("TIME", 2, kTomatoMission);
    open(level.get());
    runtime.step(5.0);
    ASSERT_NE(game->endGameView, nullptr);
    ASSERT_FALSE(game->progress.won);
    game->continueGame(3);  // ten more seconds, once the new bar comes after a second
    runtime.step(0.5);
    game->targetBars[0]->setCollectedTotal(10);
    runtime.step(4.0);
    ASSERT_NE(game->endGameView, nullptr) << "no success page";
    EXPECT_TRUE(game->progress.ended);
    EXPECT_TRUE(game->progress.won);
    const int shown = game->timeBar->count;
    const size_t clocks = playedCount("clock_last");
    runtime.step(12.0);
    EXPECT_EQ(game->timeBar->count, shown) << "a time bar ticks under the success page";
    EXPECT_EQ(playedCount("clock_last"), clocks);
}

}  // namespace
