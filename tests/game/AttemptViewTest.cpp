// The scene as a view of the level model: the deal comes from the seed the caller gives, an
// attempt played on the screen with every animation ends exactly as the model alone ends it from
// the scene's record, and the hint shows the move the model offers, only while nothing covers
// the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "board/BoardGeometry.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "game/TileNode.h"
#include "level/LevelSession.h"
#include "support/game/GameFixture.h"
#include "widgets/PopupView.h"

namespace {
using namespace engine;

const char* kTomatoMission = R"([{"missionCount":12,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";

class AttemptViewTest : public GameFixture {
protected:
    void TearDown() override {
        Settings::getInstance().set("hint_delay_seconds", "");
        GameFixture::TearDown();
    }

    std::vector<int> dealt() const {
        std::vector<int> codes;
        for (int cell = 0; cell < board::kCells; ++cell) codes.push_back(game->tileInCell(cell)->tileClass);
        return codes;
    }
    std::vector<int> pulsing() const {
        std::vector<int> cells;
        for (int cell = 0; cell < board::kCells; ++cell) {
            if (game->tileInCell(cell)->isHinted()) cells.push_back(cell);
        }
        return cells;
    }
    // A finger's walk over four edge-connected cells: a walk round the tree they form, so every
    // step goes to a neighbour (the cells it passes again are taken once).
    static std::vector<int> walkOver(std::vector<int> cells) {
        const auto adjacent = [](int a, int b) {
            return std::abs(board::columnOf(a) - board::columnOf(b)) + std::abs(board::rowOf(a) - board::rowOf(b)) == 1;
        };
        std::vector<int> walk, seen;
        std::function<void(int)> visit = [&](int cell) {
            seen.push_back(cell);
            walk.push_back(cell);
            for (int next : cells) {
                if (seen.size() == cells.size()) return;
                if (std::find(seen.begin(), seen.end(), next) != seen.end() || !adjacent(cell, next)) continue;
                visit(next);
                walk.push_back(cell);
            }
        };
        // Start at an end of the figure: a cell with a single neighbour in it, if there is one.
        std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) {
            const auto degree = [&](int c) { return std::count_if(cells.begin(), cells.end(), [&](int d) { return adjacent(c, d); }); };
            return degree(a) < degree(b);
        });
        visit(cells.front());
        return walk;
    }
    // Frames of 1/60 s until the hint shows or `seconds` pass.
    bool waitForHint(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            runtime.frame();
            if (pulsing().size() == 4) return true;
        }
        return false;
    }
};

TEST_F(AttemptViewTest, TheDealComesFromTheGivenSeedWhateverElseDrawsRandomNumbers) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    open(level.get(), 0, GameOptions::withSeed(7));
    const std::vector<int> first = dealt();
    for (int i = 0; i < 100; ++i) randomInt(0, 100);  // an animation's draws, a splash tip's
    open(level.get(), 0, GameOptions::withSeed(7));
    EXPECT_EQ(dealt(), first);
    open(level.get(), 0, GameOptions::withSeed(8));
    EXPECT_NE(dealt(), first);
}

// Frame by frame, with every flight, fall and count-down animated, the attempt comes to the
// hash that the model alone computes from the scene's record: no animation reaches the rules.
TEST_F(AttemptViewTest, AnAttemptOnTheScreenEndsAsTheModelAloneEndsItFromItsRecord) {
    Settings::getInstance().set("hint_delay_seconds", "2");
    level = makeLevel("MOVE", 6, kTomatoMission);
    open(level.get(), 0, GameOptions::withSeed(11));
    int moves = 0;
    while (game->endGameView == nullptr && runtime.now() < 120) {
        if (!waitForHint(6.0)) continue;
        dragOverCells(walkOver(pulsing()));
        ++moves;
    }
    ASSERT_NE(game->endGameView, nullptr) << "the attempt never ended";
    EXPECT_GE(moves, 3);
    const level::AttemptRecord record = game->attempt()->record();
    const level::Snapshot onScreen = game->attempt()->snapshot();
    const level::LevelSession alone = level::LevelSession::replay(level::Definition::fromLevel(*level), record);
    EXPECT_EQ(alone.snapshot().hash(), onScreen.hash());
    EXPECT_EQ(alone.snapshot().phase, level::Phase::ENDED);
    // And the board on the screen is the model's.
    for (int cell = 0; cell < board::kCells; ++cell) {
        EXPECT_EQ(game->tileInCell(cell)->tileClass, onScreen.codes[static_cast<size_t>(cell)]) << cell;
    }
    EXPECT_EQ(game->starBar->point, onScreen.score);
}

TEST_F(AttemptViewTest, TheHintPulsesTheModelsMoveUntilATouchAndNeverChangesTheBoard) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    // A board whose only move is a T of apples in the lower left corner.
    const std::vector<int> t = {board::indexOf(0, 0), board::indexOf(0, 1), board::indexOf(0, 2), board::indexOf(1, 1)};
    openWithBoard(level.get(), boardWith(t, 0));
    const std::uint64_t before = game->attempt()->snapshot().boardHash();
    runtime.step(4.8);
    EXPECT_TRUE(pulsing().empty()) << "not before the delay";
    runtime.step(0.4);
    std::vector<int> expected = t;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pulsing(), expected);
    runtime.step(3.0);
    EXPECT_EQ(pulsing().size(), 4u) << "it goes on pulsing";
    // Any touch, even one beside the board, takes it away and the pictures rest again.
    runtime.touchBegan({2, 2});
    runtime.touchEnded({2, 2});
    runtime.frame();
    EXPECT_TRUE(pulsing().empty());
    for (const TileNode* tile : game->tiles()) EXPECT_FLOAT_EQ(tile->objectImage->getScale(), 0.8f);
    EXPECT_EQ(game->attempt()->snapshot().boardHash(), before) << "the hint never changes the board";
}

TEST_F(AttemptViewTest, ADialogHoldsTheHintBackUntilItGoes) {
    level = makeLevel("MOVE", 20, kTomatoMission);
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));
    runtime.step(4.0);
    auto* dialog = createComponent<PopupView>();
    Director::getInstance()->getRunningScene()->addChild(dialog);
    runtime.step(3.0);
    EXPECT_TRUE(pulsing().empty()) << "a hint under a dialog";
    dialog->removeFromParent();
    // The attempt stood still under the dialog: the wait for the hint goes on from 4 s.
    runtime.step(0.9);
    EXPECT_TRUE(pulsing().empty());
    runtime.step(0.2);
    EXPECT_EQ(pulsing().size(), 4u);
}

TEST_F(AttemptViewTest, ZeroTurnsTheHintOffAndTheLessonHasNone) {
    Settings::getInstance().set("hint_delay_seconds", "0");
    level = makeLevel("MOVE", 20, kTomatoMission);
    openWithBoard(level.get(), boardWith({0, 1, 2, 3}, 24));
    runtime.step(30.0);
    EXPECT_TRUE(pulsing().empty());

    Settings::getInstance().set("hint_delay_seconds", "");
    level = makeLevel("MOVE", 20, kTomatoMission, 1, 1);
    open(level.get());
    runtime.step(30.0);
    EXPECT_TRUE(pulsing().empty());
}

}  // namespace
