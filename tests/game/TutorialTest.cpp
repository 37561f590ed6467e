#include <gtest/gtest.h>

#include <algorithm>

#include "game/TileNode.h"
#include "game/TutorialHand.h"
#include "level/LevelSession.h"
#include "level/TutorialBoards.h"
#include "game/TutorialTextBox.h"
#include "services/Localization.h"
#include "support/game/GameFixture.h"

namespace {
using namespace engine;

// Map 1, level 1: the lesson. Time limited, three missions, as the default content has it.
const char* kLessonMissions = R"([{"missionCount":60,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"},
    {"missionCount":2,"missionObject":"STICK","missionType":"COLLECT_SHAPE"},
    {"missionCount":4,"missionObject":"SNAKE","missionType":"COLLECT_SHAPE"}])";

class TutorialTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        level = makeLevel("TIME", 30, kLessonMissions, 1, 1);
        open(level.get());
        runtime.step(1.2);
    }
    std::vector<int> touchable() const {
        std::vector<int> cells;
        for (int cell = 0; cell < 36; ++cell) {
            if (game->tileInCell(cell)->isActive) cells.push_back(cell);
        }
        return cells;
    }
    // The cells of step k's tomatoes in the order the hand traces them, each next to the one
    // before (the walk a finger takes).
    void drawStep(int k) {
        const std::vector<std::vector<int>> walks = {
            {14, 15, 16, 17}, {11, 17, 23, 29}, {15, 16, 17, 23}, {17, 16, 15, 21}, {10, 11, 17, 23},
            {11, 17, 23, 22}, {17, 16, 22, 21}, {15, 16, 22, 23}, {11, 17, 16, 22}, {10, 16, 17, 23},
            {11, 17, 23, 17, 16}, {10, 16, 22, 16, 17}, {17, 16, 15, 16, 22}, {23, 22, 21, 22, 16}, {15, 16, 22, 21}};
        dragOverCells(walks[static_cast<size_t>(k)]);
        runtime.step(1.2);
    }
};

TEST_F(TutorialTest, OnlyTheTomatoesOfTheFirstBoardTakeTouchesAndTheHandTracesThem) {
    EXPECT_EQ(analytics.screens, std::vector<std::string>{"TUTORIAL_SCREEN"});
    EXPECT_EQ(analytics.events.front().label, "1_1");
    EXPECT_EQ(touchable(), (std::vector<int>{14, 15, 16, 17}));
    ASSERT_NE(game->handPointer, nullptr);
    const Vec2 start = game->tileInCell(14)->getPosition();
    const Vec2 end = game->tileInCell(17)->getPosition();
    EXPECT_LT(game->handPointer->getPosition().distance(start) + game->handPointer->getPosition().distance(end),
              start.distance(end) + 1.0f);  // somewhere on its path up the column
    EXPECT_EQ(game->timeBar->countLabel->getString(), "30");
    runtime.step(5.0);
    EXPECT_EQ(game->timeBar->countLabel->getString(), "30");  // the lesson's clock does not tick
}

TEST_F(TutorialTest, EachShapeLoadsTheNextBoardAndText) {
    drawStep(0);
    EXPECT_EQ(touchable(), (std::vector<int>{11, 17, 23, 29}));  // the lying stick of board 1
    EXPECT_EQ(game->tutorialTextBox->textLabel->getString(), Localization::getInstance()->localize("TUT_1"));
    EXPECT_EQ(game->starBar->point, 12);
}

TEST_F(TutorialTest, TheFifteenShapesCompleteTheLessonsMissions) {
    for (int step = 0; step < 15; ++step) {
        ASSERT_EQ(touchable().size(), 4u) << "step " << step;
        drawStep(step);
    }
    EXPECT_EQ(game->tutorialTextBox, nullptr);
    EXPECT_EQ(game->handPointer, nullptr);
    EXPECT_TRUE(game->attempt()->won());
    for (const TargetBar* bar : game->targetBars) EXPECT_TRUE(bar->finished);
    // The 30 unused seconds count down in 0.2 s steps, then the board greys for 1.51 s.
    runtime.step(6.4 + 1.6);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_EQ(analytics.events.back().action, "LevelSuccess");
}

TEST_F(TutorialTest, AfterTheFifteenthShapeEveryTileCanBeSelected) {
    level = makeLevel("TIME", 30, R"([{"missionCount":99,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
    open(level.get());
    runtime.step(1.2);
    for (int step = 0; step < 15; ++step) drawStep(step);
    EXPECT_EQ(game->tutorialTextBox, nullptr);
    EXPECT_EQ(touchable().size(), 36u);
}

// Content may give the first level missions the lesson completes early: the speech box and the
// hand go with the lesson, not stay over the result page.
TEST_F(TutorialTest, ALevelWonBeforeTheLastLessonTakesTheSpeechBoxAndTheHandAway) {
    level = makeLevel("TIME", 30, R"([{"missionCount":8,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
    open(level.get());
    runtime.step(1.2);
    ASSERT_NE(game->tutorialTextBox, nullptr);
    drawStep(0);
    ASSERT_NE(game->tutorialTextBox, nullptr) << "one lesson of fifteen";
    drawStep(1);
    ASSERT_TRUE(game->attempt()->won());
    EXPECT_EQ(game->tutorialTextBox, nullptr);
    EXPECT_EQ(game->handPointer, nullptr);
    runtime.step(6.4 + 1.6 + 1.0);
    ASSERT_NE(game->endGameView, nullptr);
    for (const Node* child : game->boardArea->getChildren()) {
        EXPECT_EQ(dynamic_cast<const TutorialTextBox*>(child), nullptr) << "a speech box over the result page";
        if (const auto* sprite = dynamic_cast<const Sprite*>(child)) EXPECT_NE(sprite->getImageName(), "hand.png");
    }
}

TEST_F(TutorialTest, RemovedTilesVanishWithTheirPicturesAndTheLastSquareIsCollectedLikeOnAnyBoard) {
    // A mission the lesson does not finish: the board plays on after it.
    level = makeLevel("TIME", 30, R"([{"missionCount":99,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
    open(level.get());
    runtime.step(1.2);
    std::vector<TileNode*> stick;
    for (int cell : {14, 15, 16, 17}) stick.push_back(game->tileInCell(cell));
    dragOverCells({14, 15, 16, 17});
    runtime.step(0.5);  // removed at 0.3 s; the next board comes at 0.7 s
    for (const TileNode* tile : stick) {
        EXPECT_EQ(tile->objectImage->getOpacity(), 0) << "a removed tile still shows its food";
        EXPECT_EQ(tile->backgroundImage->getOpacity(), 0) << "a removed tile still shows its cell";
    }
    runtime.step(0.7);
    for (const TileNode* tile : stick) EXPECT_EQ(tile->objectImage->getOpacity(), 255) << "the next board brings it back";

    for (int step = 1; step < 15; ++step) drawStep(step);
    // The square's cells hold tiles that fell or came in, refilled from the table and shown as the
    // model has them, and none greyed as locked.
    const level::Snapshot model = game->attempt()->snapshot();
    EXPECT_EQ(model.collected[0], 4 * 15);
    for (int cell : {15, 16, 21, 22}) {
        const TileNode* tile = game->tileInCell(cell);
        EXPECT_EQ(tile->tileClass, model.codes[static_cast<size_t>(cell)]) << cell;
        EXPECT_EQ(tile->objectImage->getOpacity(), 255) << cell;
        EXPECT_EQ(tile->backgroundImage->getImageName(), "bg.png") << cell;
        EXPECT_EQ(tile->objectImage->getProgramState(), nullptr) << cell;
        EXPECT_FALSE(tile->selected) << cell;
    }
}

}  // namespace
