// What lies over what, from the scene graph on every window shape: the level details keep their
// buttons inside the window's rim and the leaderboard tab off the title's ribbon; the level grid
// shows its boxes only between the bars and buttons that stay over it; the tutorial's speech box
// covers no tile and not the menu bar's toggle.
#include <gtest/gtest.h>

#include "engine/ScrollView.h"
#include "game/HelloWorld.h"
#include "game/TileNode.h"
#include "game/TutorialTextBox.h"
#include "screens/ScreenMatrix.h"
#include "ui/BottomBar.h"
#include "ui/GemBar.h"
#include "ui/LevelDetailsView.h"
#include "ui/LifeBar.h"
#include "widgets/ScreenSpace.h"

namespace {
using namespace engine;
using screentest::ScreenMatrixTest;

// The window picture's rim, as the art pipeline paints it: 18 of its 500 points at the sides,
// 18 and 22 of its 600 at the top and the bottom.
constexpr float kRimSide = 18.0f / 500, kRimTop = 18.0f / 600, kRimBottom = 22.0f / 600;

class Overlaps : public ScreenMatrixTest {
protected:
    void SetUp() override {
        ScreenMatrixTest::SetUp();
        useContent(20, {3, 1});
    }
};

TEST_P(Overlaps, TheLevelDetailsKeepTheirButtonsInsideTheWindowAndTheTabOffTheRibbon) {
    // The first level's (three missions) and the second's (one), each with its limit button.
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        showHomeScreen();
        menu->levelObjectClicked(index);
        auto* details = dialogOn<LevelDetailsView>(menu);
        ASSERT_NE(details, nullptr);
        const Rect window = screenspace::worldBox(details);
        const Rect face(window.getMinX() + window.size.width * kRimSide, window.getMinY() + window.size.height * kRimBottom,
                        window.size.width * (1 - 2 * kRimSide), window.size.height * (1 - kRimTop - kRimBottom));
        for (const KeloButton* button : details->tourButtons) {
            EXPECT_TRUE(contains(face, screenspace::worldBox(button))) << button->getImageName() << " leaves the window's face";
        }
        // The tab sits on the top rim, but not past the window.
        EXPECT_TRUE(contains(window, screenspace::worldBox(details->leaderboardButton)));
        const std::vector<Sprite*> ribbons = spritesShowing(details, "title.png");
        ASSERT_EQ(ribbons.size(), 1u);
        EXPECT_TRUE(apart(details->leaderboardButton, ribbons[0])) << "the Top 20 tab and the ribbon";
        for (size_t i = 0; i < details->tourButtons.size(); ++i) {
            for (size_t j = i + 1; j < details->tourButtons.size(); ++j) {
                EXPECT_TRUE(apart(details->tourButtons[i], details->tourButtons[j])) << "buttons " << i << " and " << j;
            }
        }
    }
}

TEST_P(Overlaps, TheLevelGridShowsItsBoxesOnlyBetweenTheBarsAndButtonsOverIt) {
    showHomeScreen(5);
    const ScrollView* grid = menu->scrollView;
    // The view clips its boxes: none shows outside it, whatever the scroll.
    ASSERT_TRUE(grid->isClippingEnabled());
    EXPECT_TRUE(apart(grid, firstChildOf<KeloButton>(menu->bottomBar))) << "the menu bar's toggle";
    EXPECT_TRUE(apart(grid, menu->dailyButton)) << "the daily button";
    EXPECT_TRUE(apart(grid, firstChildOf<LifeBar>(menu))) << "the lives bar";
    EXPECT_TRUE(apart(grid, firstChildOf<GemBar>(menu))) << "the gems bar";
    EXPECT_TRUE(wholeOnScreen(grid));
}

TEST_P(Overlaps, TheTutorialsSpeechBoxCoversNoTileAndNotTheMenuBarsToggle) {
    level = makeLevel("MOVE", 20, R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
    open(level.get());
    runtime.step(1.2);
    ASSERT_NE(game->tutorialTextBox, nullptr);
    EXPECT_TRUE(wholeOnScreen(game->tutorialTextBox));
    EXPECT_TRUE(apart(game->tutorialTextBox, firstChildOf<KeloButton>(game->bottomBar))) << "the menu bar's toggle";
    for (const TileNode* tile : game->tiles()) {
        EXPECT_TRUE(apart(game->tutorialTextBox, tile)) << "the tile in cell " << tile->gridPosition.x << ", "
                                                        << tile->gridPosition.y;
    }
    EXPECT_TRUE(contains(screenspace::worldBox(game->tutorialTextBox), screenspace::worldBox(game->tutorialTextBox->textLabel)))
        << "the lesson's text stays on its box";
}

INSTANTIATE_TEST_SUITE_P(Shapes, Overlaps, ::testing::ValuesIn(kScreenShapes), screentest::shapeName);

}  // namespace
