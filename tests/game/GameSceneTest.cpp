#include <gtest/gtest.h>

#include <algorithm>

#include "board/BoardGeometry.h"
#include "content/convertenum.h"
#include "engine/ClippingNode.h"
#include "engine/Random.h"
#include "game/TileNode.h"
#include "level/LevelSession.h"
#include "player/Player.h"
#include "services/SoundPlayer.h"
#include "support/game/GameFixture.h"
#include "ui/BottomBar.h"
#include "ui/EndGameView.h"
#include "ui/LeaveLevelView.h"

namespace {
using namespace engine;

// Ten tomatoes are more than one figure of four can bring, so a single turn leaves this mission
// open.
const char* kTomatoMission = R"([{"missionCount":10,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";
// The weights add up to 100 (four times 17 and two times 16). TOMATO is not among the kinds, so
// tiles dealt by the refill cannot add to a tomato mission.
const char* kSixKinds = R"([
    {"dynamicObjectType":"DEFAULT","objectName":"APPLE","probability":17},
    {"dynamicObjectType":"DEFAULT","objectName":"EGG","probability":17},
    {"dynamicObjectType":"DEFAULT","objectName":"CORN","probability":17},
    {"dynamicObjectType":"DEFAULT","objectName":"FISH","probability":17},
    {"dynamicObjectType":"DEFAULT","objectName":"MILK","probability":16},
    {"dynamicObjectType":"DEFAULT","objectName":"RICE","probability":16}])";

// The bottom row's cells from column 0 on: a lying line.
std::vector<int> bottomRow(int length) {
    // Cells are numbered up each column, six to a column, so neighbours in a row lie 6 apart: a
    // length of 4 gives 0, 6, 12, 18, while 0, 1, 2, 3 is a standing line.
    std::vector<int> cells;
    for (int column = 0; column < length; ++column) cells.push_back(board::indexOf(column, 0));
    return cells;
}

class GameSceneTest : public GameFixture {};

TEST_F(GameSceneTest, MissionBarsSitAtTheirPlacesForOneTwoAndThreeMissions) {
    const std::string one = R"({"missionCount":5,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"})";
    const std::string shape = R"({"missionCount":2,"missionObject":"SQUARE","missionType":"COLLECT_SHAPE"})";
    const struct {
        std::string missions;
        std::vector<float> xs;
    } cases[] = {
        {"[]", {}},
        {"[" + one + "]", {270}},
        {"[" + one + "," + shape + "]", {178.2f, 356.4f}},
        {"[" + one + "," + shape + "," + one + "]", {91.8f, 270, 448.2f}},
        {"[" + one + "," + one + "," + one + "," + one + "]", {}},
    };
    for (const auto& c : cases) {
        level = makeLevel("MOVE", 20, c.missions);
        open(level.get());
        ASSERT_EQ(game->targetBars.size(), c.xs.size()) << c.missions;
        for (size_t k = 0; k < c.xs.size(); ++k) {
            EXPECT_NEAR(game->targetBars[k]->getPositionX(), c.xs[k], 0.01f);
            EXPECT_NEAR(game->targetBars[k]->getPositionY(), 756, 0.01f);
        }
    }
    EXPECT_NEAR(game->tileInCell(0)->getPositionX(), 53.33f, 0.01f);
    EXPECT_NEAR(game->tileInCell(0)->getPositionY(), 143.17f, 0.01f);
}

// The model names the mission the tiles fly to; the screen sends them to that mission's plate.
TEST_F(GameSceneTest, CollectedTilesFlyToThePlateTheModelNames) {
    level = makeLevel("MOVE", 20, R"([{"missionCount":2,"missionObject":"SQUARE","missionType":"COLLECT_SHAPE"},
        {"missionCount":9,"missionObject":"APPLE","missionType":"COLLECT_OBJECT"}])");
    for (const auto& [code, picture, plate] : {std::tuple{0, "apple.png", 1}, std::tuple{24, "tomato.png", -1}}) {
        openWithBoard(level.get(), boardWith(bottomRow(4), code));
        runtime.step(0.5);
        dragOverCells(bottomRow(4));
        runtime.step(0.35);  // collected at 0.3 s: the pictures are on their way
        std::vector<RefPtr<Sprite>> flights;  // kept beyond their removal, to see where they ended
        for (Node* child : game->boardArea->getChildren()) {
            auto* sprite = dynamic_cast<Sprite*>(child);
            if (sprite && sprite->getImageName() == picture) flights.emplace_back(sprite);
        }
        ASSERT_EQ(flights.size(), 4u) << picture;
        runtime.step(1.0);
        const Vec2 target = plate < 0 ? game->starBar->getCenter() : game->targetBars[static_cast<size_t>(plate)]->getCenter();
        size_t arrived = 0;
        for (const RefPtr<Sprite>& flight : flights) {
            EXPECT_EQ(flight->getParent(), nullptr) << "a flight stays on the board";
            if (flight->getPosition().distance(target) < 1) ++arrived;
        }
        EXPECT_EQ(arrived, 4u) << picture;
    }
}

TEST_F(GameSceneTest, AShapeLocksTheBoardForNineTenthsOfASecondAndScores) {
    // Six kinds, so the refill almost never deals a row of one kind that would score as well.
    level = makeLevel("MOVE", 20, kTomatoMission, 2, 3, kSixKinds);
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));  // a stick of tomatoes
    runtime.step(1.0);  // the first row check
    dragOverCells({0, 1, 2, 3});
    const double shapeAt = runtime.now();
    EXPECT_EQ(playedCount("move.mp3"), 1u);
    EXPECT_FALSE(game->tileInCell(20)->isActive);
    runtime.step(0.85);
    EXPECT_FALSE(game->tileInCell(20)->isActive);
    // The bars show what the model counted.
    const level::Snapshot model = game->attempt()->snapshot();
    EXPECT_EQ(model.score, 12);
    EXPECT_EQ(model.collected, std::vector<int>{4});
    EXPECT_EQ(model.limitLeft, 19);
    EXPECT_EQ(game->starBar->point, model.score);
    EXPECT_EQ(game->targetBars[0]->getCollectedTotal(), 4);
    EXPECT_EQ(game->targetBars[0]->countLabel->getString(), "4/10");
    EXPECT_EQ(game->timeBar->countLabel->getString(), "19");
    // Every tile sits in the cell the model has it in, showing its code.
    for (int cell = 0; cell < board::kCells; ++cell) {
        const TileNode* tile = game->tileInCell(cell);
        ASSERT_NE(tile, nullptr) << cell;
        EXPECT_EQ(tile->tileClass, model.codes[static_cast<size_t>(cell)]) << cell;
    }
    runtime.step(shapeAt + 0.95 - runtime.now());
    EXPECT_TRUE(game->tileInCell(20)->isActive);
    const auto& events = analytics.events;
    EXPECT_NE(std::find(events.begin(), events.end(),
                        sdk::RecordingAnalytics::Event{"GAME_EVENT", "ShapeCollected",
                                                       std::to_string(convertenum::getMissionObjectClass("STICK")), 1}),
              events.end());
}

// New tiles drop in from above the board: whatever the tiles are drawn in must clip them to the
// board, clear of the mission plates above it. Collected tiles still fly out to the plates.
TEST_F(GameSceneTest, TilesAreDrawnOnlyInsideTheBoardWhileCollectedOnesFlyOut) {
    level = makeLevel("MOVE", 20, R"([{"missionCount":10,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"},
        {"missionCount":2,"missionObject":"STICK","missionType":"COLLECT_SHAPE"},
        {"missionCount":9,"missionObject":"APPLE","missionType":"COLLECT_OBJECT"}])");
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));
    const Rect board = game->boardFrame->getBoundingBox();
    for (const TileNode* tile : game->tiles()) {
        const ClippingNode* clip = nullptr;
        for (const Node* up = tile->getParent(); up && !clip; up = up->getParent()) clip = dynamic_cast<const ClippingNode*>(up);
        ASSERT_NE(clip, nullptr) << "a tile is drawn unclipped";
        const Rect drawn = clip->getNodeToParentTransform().applyToRect(clip->getClippingRect());
        EXPECT_TRUE(board.containsPoint(drawn.origin) && board.containsPoint({drawn.getMaxX(), drawn.getMaxY()}));
        for (const TargetBar* bar : game->targetBars) EXPECT_FALSE(drawn.intersectsRect(bar->getBoundingBox()));
        EXPECT_TRUE(drawn.containsPoint(tile->getPosition()));
    }
    runtime.step(0.5);
    dragOverCells({0, 1, 2, 3});
    runtime.step(0.35);
    size_t flying = 0;
    for (const Node* child : game->boardArea->getChildren()) {
        if (auto* sprite = dynamic_cast<const Sprite*>(child); sprite && sprite->getImageName() == "tomato.png") ++flying;
    }
    EXPECT_EQ(flying, 4u) << "the collected tomatoes fly on the board area, unclipped";
}

TEST_F(GameSceneTest, ADragLiftedAfterThreeTilesFailsAndFreesThemAtOnce) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    openWithBoard(level.get(), boardWithoutFigures());
    runtime.step(1.0);
    dragOverCells({0, 1, 2});
    EXPECT_EQ(playedCount("failMove.mp3"), 1u);
    for (int cell : {0, 1, 2}) {
        EXPECT_TRUE(game->tileInCell(cell)->isActive);
        EXPECT_FALSE(game->tileInCell(cell)->selected);
    }
}

TEST_F(GameSceneTest, ThirtySecondLevelEndsAndShowsTheFailurePage) {
    level = makeLevel("TIME", 30, kTomatoMission);
    open(level.get());
    // The limit runs out at 30 s and the board greys for about 1.51 s before the page comes. At
    // 31.0 s input is already off with no page yet; at 32.6 s the page is up and input is on again
    // for its buttons.
    runtime.step(31.0);
    EXPECT_FALSE(game->inputEnabled);
    EXPECT_EQ(game->endGameView, nullptr);
    runtime.step(1.6);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_TRUE(game->endGameShown);
    EXPECT_TRUE(game->inputEnabled);
    EXPECT_NE(game->lifeBar, nullptr);
    EXPECT_EQ(analytics.events.back(), (sdk::RecordingAnalytics::Event{"GAME_EVENT", "LevelFail", "2_3", 1}));
}

TEST_F(GameSceneTest, LevelWithoutMissionsIsWonWhenItsLimitRunsOut) {
    // With no missions there is nothing left to miss, so running out of time counts as a win here,
    // while the same kind of level with an unmet mission is lost.
    level = makeLevel("TIME", 2, "[]");
    open(level.get());
    runtime.step(5.0);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_EQ(game->lifeBar, nullptr);  // the success page has no lives bar
}

TEST_F(GameSceneTest, ClosingCountDownOfAMoveLevelWithFourMovesShownGivesThirtySixPoints) {
    // Six kinds, so the refill does not deal a row of one kind that would score as well.
    level = makeLevel("MOVE", 4, R"([{"missionCount":4,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 2, 3,
                      kSixKinds);
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));
    runtime.step(1.0);
    dragOverCells({0, 1, 2, 3});  // the winning move: its four tomatoes finish the mission
    runtime.step(0.31);
    const int before = game->starBar->point;  // the tomatoes' own points are in
    EXPECT_EQ(game->timeBar->countLabel->getString(), "3");  // the winning move is counted
    runtime.step(0.41);
    EXPECT_EQ(game->starBar->point - before, 24);  // 0.2 s apart
    runtime.step(0.2);
    EXPECT_EQ(game->starBar->point - before, 36);
    EXPECT_EQ(game->attempt()->score(), game->starBar->point);
    EXPECT_EQ(game->timeBar->countLabel->getString(), "0");
    EXPECT_EQ(game->endGameView, nullptr);
    runtime.step(0.2 + 1.55);  // the count-down ends 0.2 s after its last unit
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_EQ(analytics.events.back().action, "LevelSuccess");
    EXPECT_NE(Player::getInstance()->getLevelInfo(3, 2), nullptr);
}

// The level's quiet loop plays until the level ends; the ending has a sound of its own, a win
// another than a loss; a continue brings the loop back.
TEST_F(GameSceneTest, TheLevelsLoopGivesWayToTheWinOrLossSound) {
    const auto loopsStarted = [this] {
        return std::count_if(audio.played.begin(), audio.played.end(),
                             [](const auto& p) { return p.file == "sounds/music_level.mp3" && p.loop; });
    };
    level = makeLevel("TIME", 2, kTomatoMission);
    open(level.get());
    ASSERT_EQ(loopsStarted(), 1);
    EXPECT_TRUE(SoundPlayer::getInstance()->isMusicPlaying(SoundNames::LEVEL_MUSIC));
    runtime.step(5.0);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_EQ(playedCount("lose.mp3"), 1u);
    EXPECT_EQ(playedCount("win.mp3"), 0u);
    EXPECT_FALSE(SoundPlayer::getInstance()->isMusicPlaying(SoundNames::LEVEL_MUSIC));
    game->continueGame(1);
    EXPECT_EQ(loopsStarted(), 2);

    level = makeLevel("MOVE", 4, R"([{"missionCount":4,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));
    runtime.step(0.5);
    dragOverCells({0, 1, 2, 3});
    runtime.step(4.0);
    ASSERT_NE(game->endGameView, nullptr);
    EXPECT_EQ(playedCount("win.mp3"), 1u);
    EXPECT_EQ(playedCount("lose.mp3"), 1u);
    game->quitGame();
    runtime.step(1.0);
    EXPECT_FALSE(SoundPlayer::getInstance()->isMusicPlaying(SoundNames::LEVEL_MUSIC));
}

TEST_F(GameSceneTest, ContinueGrantsByOfferAndOnlyOnce) {
    struct Case {
        const char* type;
        int kind;
        int grant;
    };
    for (const Case c : {Case{"TIME", 3, 10}, Case{"MOVE", 1, 1}, Case{"TIME", 2, 5}, Case{"MOVE", 3, 4}}) {
        level = makeLevel(c.type, 3, kTomatoMission);
        open(level.get());
        game->runOutTheLimit();
        runtime.step(2.0);
        ASSERT_NE(game->endGameView, nullptr);
        game->continueGame(c.kind);
        EXPECT_FALSE(game->attempt()->snapshot().continueAvailable);
        EXPECT_EQ(game->endGameView, nullptr);
        runtime.step(1.05);
        EXPECT_EQ(game->timeBar->countLabel->getString(), std::to_string(c.grant)) << c.type << " " << c.kind;
        EXPECT_EQ(game->attempt()->snapshot().limitLeft, c.grant) << c.type << " " << c.kind;
        EXPECT_EQ(analytics.events.back().label, std::string("2_3_") + c.type);
    }
}

// The bar of a continue's seconds shows the share left as each second goes, not a second late:
// with 4 of 5 left it is four fifths full.
TEST_F(GameSceneTest, AfterATimeContinueTheBarShowsTheSecondsLeft) {
    level = makeLevel("TIME", 3, kTomatoMission);
    open(level.get());
    game->runOutTheLimit();
    runtime.step(2.0);
    game->continueGame(2);
    runtime.step(1.05);
    ASSERT_EQ(game->timeBar->countLabel->getString(), "5");
    EXPECT_NEAR(game->timeBar->progressBar->getPercentage(), 100.0f, 0.5f);
    runtime.step(0.7);
    for (const int left : {4, 3, 2}) {
        runtime.step(0.3);  // just past the tick
        ASSERT_EQ(game->timeBar->countLabel->getString(), std::to_string(left));
        runtime.step(0.3);
        EXPECT_NEAR(game->timeBar->progressBar->getPercentage(), 20.0f * static_cast<float>(left), 0.5f) << left << " s left";
        runtime.step(0.4);
    }
}

TEST_F(GameSceneTest, TryAgainNeedsALife) {
    level = makeLevel("TIME", 3, kTomatoMission);
    open(level.get());
    game->runOutTheLimit();
    runtime.step(2.0);
    RefPtr<KeloButton> tryAgain(KeloButton::create());
    tryAgain->setTag(1);
    Player* player = Player::getInstance();
    while (player->gameInfo().lives > 0) player->decreaseLife();
    const Scene* attempt = game->getScene();
    game->onFailurePageButton(*tryAgain.get());
    runtime.frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), attempt);  // a warning instead
    player->addLife(2, false);
    game->onFailurePageButton(*tryAgain.get());
    runtime.step(1.0);
    EXPECT_NE(Director::getInstance()->getRunningScene(), attempt);
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, 1);  // the new attempt took one
}

void tapOn(engine::headless::Runtime& runtime, const KeloButton* button) {
    runtime.tap(button->getParent()->convertToWorldSpace(button->getPosition()));
}

// The question before leaving, over the level: null when none is up.
LeaveLevelView* leaveQuestion(const HelloWorld* game) {
    for (Node* child : game->getChildren()) {
        if (auto* question = dynamic_cast<LeaveLevelView*>(child)) return question;
    }
    return nullptr;
}

TEST_F(GameSceneTest, BackKeyUnfoldsTheBarThenAsksBeforeLeavingButNotWhileTheDialogIsUp) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    open(level.get());
    ASSERT_TRUE(game->bottomBar->collapsed);
    runtime.pressKey(KeyCode::KEY_BACK);
    EXPECT_FALSE(game->bottomBar->collapsed);
    game->endGameShown = true;
    runtime.pressKey(KeyCode::KEY_BACK);
    runtime.frame();
    EXPECT_NE(game->attempt(), nullptr);
    EXPECT_EQ(leaveQuestion(game), nullptr);
    game->endGameShown = false;
    runtime.pressKey(KeyCode::KEY_BACK);
    runtime.step(0.7);
    EXPECT_NE(game->attempt(), nullptr) << "left without asking";
    LeaveLevelView* question = leaveQuestion(game);
    ASSERT_NE(question, nullptr);
    tapOn(runtime, question->leaveButton);
    runtime.step(0.1);
    EXPECT_EQ(game->attempt(), nullptr);
}

// The menu bar's close asks first (the life the level took is lost); staying goes on with the
// level as it stood.
TEST_F(GameSceneTest, TheMenuBarsCloseAsksFirstAndStayingKeepsTheLevel) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    const int lives = Player::getInstance()->gameInfo().lives;
    open(level.get());
    game->bottomBarItemClicked(2);
    runtime.step(0.7);
    LeaveLevelView* question = leaveQuestion(game);
    ASSERT_NE(question, nullptr);
    tapOn(runtime, question->stayButton);
    runtime.step(0.7);
    EXPECT_EQ(leaveQuestion(game), nullptr);
    ASSERT_NE(game->attempt(), nullptr);
    EXPECT_EQ(game->attempt()->phase(), level::Phase::PLAYING);
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, lives - 1) << "only the start took a life";
}

// Under the open menu bar and under any dialog the attempt stands still: a MOVE level's idle
// move and a TIME level's clock wait, and its bar does not drain on.
TEST_F(GameSceneTest, TheLimitWaitsWhileTheMenuBarOrADialogIsOpen) {
    for (const char* type : {"MOVE", "TIME"}) {
        SCOPED_TRACE(type);
        level = makeLevel(type, 20, kTomatoMission);
        open(level.get());
        runtime.step(2.5);
        const int left = game->attempt()->snapshot().limitLeft;
        const float bar = game->timeBar->progressBar->getPercentage();
        game->bottomBar->toggleButtons();
        runtime.step(12.0);
        EXPECT_EQ(game->attempt()->snapshot().limitLeft, left) << "under the open menu bar";
        EXPECT_NEAR(game->timeBar->progressBar->getPercentage(), bar, 1.0f);
        game->bottomBarItemClicked(2);
        game->bottomBar->toggleButtons();
        runtime.step(12.0);
        ASSERT_NE(leaveQuestion(game), nullptr);
        EXPECT_EQ(game->attempt()->snapshot().limitLeft, left) << "under the question";
        tapOn(runtime, leaveQuestion(game)->stayButton);
        runtime.step(6.0);
        EXPECT_LT(game->attempt()->snapshot().limitLeft, left) << "going on once nothing is open";
    }
}

TEST_F(GameSceneTest, LeavingInTheMiddleOfATurnIsSafe) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    for (double leaveAfter : {0.0, 0.31, 0.45, 0.61, 0.8}) {
        openWithBoard(level.get(), boardWith(bottomRow(4), 24));  // a lying stick
        runtime.step(1.0);
        dragOverCells(bottomRow(4));
        runtime.step(leaveAfter);
        game->quitGame();
        runtime.step(2.0);
    }
    // Nothing of a left attempt runs on: the sanitizer build checks no step reaches a freed node.
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, 0) << "each of the five attempts took its life";
}

TEST_F(GameSceneTest, OpeningALevelCostsALifeEvenWhenLeftAtOnce) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    const int before = Player::getInstance()->gameInfo().lives;
    open(level.get());
    game->quitGame();
    runtime.step(1.0);
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, before - 1);
    EXPECT_EQ(analytics.screens.front(), "GAME_SCREEN");
}

}  // namespace
