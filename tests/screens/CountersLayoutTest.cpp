// The counters' parts on every window shape, from the scene graph: the game screen's bars and their
// icons lie on the screen clear of its edges, the score's star marks never overlap each other or
// the digits, and the lives and gems counts keep clear of the bars' icons and the plus button.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/HelloWorld.h"
#include "screens/ScreenMatrix.h"
#include "ui/GemBar.h"
#include "ui/LifeBar.h"
#include "widgets/ScreenSpace.h"

namespace {
using namespace engine;
using screentest::ScreenMatrixTest;

// The least room left to a screen edge.
constexpr float kEdgeRoom = 4;

std::string describe(const Rect& r) {
    std::ostringstream out;
    out << "(" << r.getMinX() << ", " << r.getMinY() << ")-(" << r.getMaxX() << ", " << r.getMaxY() << ")";
    return out.str();
}

::testing::AssertionResult clearOfTheEdges(const Node* node) {
    const Rect box = screenspace::worldBox(node), all = screenspace::visibleRect();
    if (box.getMinX() >= all.getMinX() + kEdgeRoom && box.getMaxX() <= all.getMaxX() - kEdgeRoom &&
        box.getMinY() >= all.getMinY() + kEdgeRoom && box.getMaxY() <= all.getMaxY() - kEdgeRoom) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << describe(box) << " is not " << kEdgeRoom << " points inside the screen "
                                         << describe(all);
}

using CountersLayout = ScreenMatrixTest;

TEST_P(CountersLayout, TheGameScreensBarsKeepTheirPartsApartAndClearOfTheScreensEdges) {
    // Level 1_2's thresholds, whose last two are close, on a move level and a time level.
    for (const char* gameType : {"MOVE", "TIME"}) {
        SCOPED_TRACE(gameType);
        level = makeLevel(gameType, 30, R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])");
        level->starPointList = {150, 170, 190};
        open(level.get());
        ASSERT_NE(game, nullptr);
        const std::vector<Sprite*> icons = spritesShowing(game->timeBar, gameType == std::string("MOVE") ? "move_bar.png" : "clock.png");
        ASSERT_EQ(icons.size(), 1u);
        EXPECT_TRUE(clearOfTheEdges(icons[0])) << "the limit's icon";
        EXPECT_TRUE(apart(game->timeBar->countLabel, icons[0])) << "the limit's digits and icon";
        EXPECT_TRUE(clearOfTheEdges(game->timeBar));
        EXPECT_TRUE(clearOfTheEdges(game->starBar));
        const std::vector<Sprite*>& marks = game->starBar->starLines;
        ASSERT_EQ(marks.size(), 3u);
        for (size_t i = 0; i < marks.size(); ++i) {
            EXPECT_TRUE(apart(marks[i], game->starBar->pointLabel)) << "mark " << i << " and the score";
            for (size_t j = i + 1; j < marks.size(); ++j) EXPECT_TRUE(apart(marks[i], marks[j])) << "marks " << i << ", " << j;
            if (i > 0) EXPECT_LT(screenspace::worldBox(marks[i - 1]).getMidX(), screenspace::worldBox(marks[i]).getMidX());
        }
    }
}

TEST_P(CountersLayout, TheLivesAndGemsCountsKeepClearOfTheirIconsAndThePlusButton) {
    showHomeScreen(5, 4);
    auto* lives = firstChildOf<LifeBar>(menu);
    auto* gems = firstChildOf<GemBar>(menu);
    ASSERT_NE(lives, nullptr);
    ASSERT_NE(gems, nullptr);
    // The longest lives text a countdown shows.
    lives->counterLabel->setString("4/9:47");
    gems->counterLabel->setString("99999");
    EXPECT_TRUE(apart(lives->counterLabel, lives->plusButton)) << "lives and plus";
    for (const Sprite* pan : spritesShowing(lives, "pan.png")) EXPECT_TRUE(apart(lives->counterLabel, pan)) << "lives and pan";
    for (const Sprite* gem : spritesShowing(gems, "gem.png")) EXPECT_TRUE(apart(gems->counterLabel, gem)) << "gems and gem";
}

INSTANTIATE_TEST_SUITE_P(Shapes, CountersLayout, ::testing::ValuesIn(kScreenShapes), screentest::shapeName);

}  // namespace
