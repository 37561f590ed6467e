// The first screens, the home screen and its dialogs on every window shape.
#include <gtest/gtest.h>

#include "app/LaunchPicture.h"
#include "app/LaunchScene.h"
#include "app/SplashScreen.h"
#include "app/VoGameMenuScene.h"
#include "engine/UserDefaults.h"
#include "screens/ScreenMatrix.h"
#include "sdk/social/SocialLogin.h"
#include "ui/BottomBar.h"
#include "ui/CreditsView.h"
#include "ui/DailyChallengeView.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/GemBar.h"
#include "ui/LevelDetailsView.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/SettingsView.h"
#include "widgets/ScreenSpace.h"

namespace {
using namespace engine;
using screentest::ScreenMatrixTest;

class MenuScreens : public ScreenMatrixTest {
protected:
    // Every level has three missions, so the details show every kind of button; a few more
    // levels than are opened, enough for a locked one and a short grid to build for every tap.
    void SetUp() override {
        ScreenMatrixTest::SetUp();
        useContent(7, {3});
    }

    // Shows `scene` and returns it.
    Node* show(Scene* scene) {
        Director::getInstance()->replaceScene(scene);
        runtime.frame();
        return scene;
    }

    static Vec2 middleOf(const Node* node) {
        const Rect box = screenspace::worldBox(node);
        return {box.getMidX(), box.getMidY()};
    }
    // The shown labels with text below `root`, button titles too.
    static std::vector<const Label*> labelsBelow(const Node* root) {
        std::vector<const Label*> found;
        for (const Node* child : root->getChildren()) {
            if (!child->isVisible()) continue;
            if (const auto* label = dynamic_cast<const Label*>(child); label && !label->getString().empty()) found.push_back(label);
            const std::vector<const Label*> below = labelsBelow(child);
            found.insert(found.end(), below.begin(), below.end());
        }
        return found;
    }

    // The home screen with its menu bar unfolded.
    LevelMenuScene* homeScreenWithBarOpen(int lives = 5) {
        showHomeScreen(5, lives);
        menu->bottomBar->toggleButtons();
        runtime.step(0.3, 0.05);
        return menu;
    }
};

TEST_P(MenuScreens, TheLaunchPictureCoversTheScreenAndShowsItsWholeTitle) {
    const std::vector<std::pair<const char*, std::function<Scene*()>>> screens = {
        {"launch", [] { return LaunchScene::createScene(); }},
        {"splash", [] { return SplashScreen::createScene(); }},
        {"entrance", [] { return VoGameMenuScene::createScene(false); }},
    };
    for (const auto& [name, make] : screens) {
        show(make());
        const std::vector<Sprite*> pictures = spritesShowing(Director::getInstance()->getRunningScene(), "launch_screen.png");
        ASSERT_FALSE(pictures.empty()) << name;
        // The sharp picture is drawn last, over whatever fills the rest of the screen.
        const Sprite* picture = pictures.back();
        const Rect title = picture->getNodeToWorldTransform().applyToRect(launchPictureTitleBox(picture->getContentSize()));
        EXPECT_TRUE(contains(screen(), title)) << name << ": the title is cut";
        bool covered = false;
        for (const Sprite* sprite : pictures) covered = covered || contains(screenspace::worldBox(sprite), screen());
        EXPECT_TRUE(covered) << name << ": the screen is not covered";
    }
}

// On a wide screen the sharp picture is narrower than the portrait column; beside it lies only
// its blurred copy, and the buttons must not reach onto that.
TEST_P(MenuScreens, TheEntranceButtonsStayOnTheSharpPicture) {
    Node* entrance = show(VoGameMenuScene::createScene(false));
    const std::vector<Sprite*> pictures = spritesShowing(Director::getInstance()->getRunningScene(), "launch_screen.png");
    ASSERT_FALSE(pictures.empty());
    const Rect picture = screenspace::worldBox(pictures.back());
    const Rect screenBox = screen();
    const float left = std::max(picture.getMinX(), screenBox.getMinX()), right = std::min(picture.getMaxX(), screenBox.getMaxX());
    const Rect sharp(left, screenBox.getMinY(), right - left, screenBox.size.height);
    const std::vector<KeloButton*> buttons = touchableButtons(entrance);
    ASSERT_EQ(buttons.size(), 2u);
    for (const KeloButton* button : buttons) {
        EXPECT_TRUE(contains(sharp, screenspace::worldBox(button))) << button->getTag() << " reaches beyond the sharp picture";
    }
}

TEST_P(MenuScreens, TheEntranceButtonsAnswer) {
    expectEveryButtonAnswers("entrance", 2, [this] { return show(VoGameMenuScene::createScene(false)); });
}

// A platform without social login (the browser, for now) has no LOGIN to offer: PLAY alone, in
// the middle of the portrait column.
TEST_P(MenuScreens, WithoutSocialLoginTheEntranceOffersPlayAloneInTheMiddle) {
    sdk::SocialLogin::setInstance(nullptr);
    Node* entrance = show(VoGameMenuScene::createScene(false));
    const std::vector<KeloButton*> buttons = touchableButtons(entrance);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0]->getTag(), VoGameMenuScene::kPlayTag);
    EXPECT_NEAR(screenspace::worldBox(buttons[0]).getMidX(), screenspace::contentColumn().getMidX(), 1.0f);
    expectEveryButtonAnswers("entrance without social login", 1, [this] { return show(VoGameMenuScene::createScene(false)); });
}

TEST_P(MenuScreens, TheHomeScreenButtonsAnswerAndTheFoldedBarStaysOutOfSight) {
    showHomeScreen();
    ASSERT_TRUE(menu->bottomBar->collapsed);
    EXPECT_FALSE(screenspace::worldBox(firstChildOf<LifeBar>(menu)).intersectsRect(screenspace::worldBox(firstChildOf<GemBar>(menu))))
        << "the lives and gems bars overlap";
    for (const KeloButton* button : menu->bottomBar->barButtons) EXPECT_TRUE(outOfSight(button));
    EXPECT_FALSE(screenspace::worldBox(menu->dailyButton).intersectsRect(screenspace::worldBox(menu->bottomBar)))
        << "the daily challenge's button covers the menu bar";
    // Four lives of five: the lives bar's plus works. Five opened levels, the toggle and the daily
    // challenge.
    expectEveryButtonAnswers("home screen", 1 + 5 + 1 + 1, [this] { return showHomeScreen(5, 4); });
    expectEveryButtonAnswers("home screen, bar open", 1 + 5 + 1 + 1 + 4, [this] { return homeScreenWithBarOpen(4); });
}

TEST_P(MenuScreens, TheHomeScreenDialogsAreCentredDimEverythingAndAnswer) {
    // Level 2 of map 1 has no tour: every button is touchable at once.
    const auto details = [this]() -> Node* {
        showHomeScreen();
        menu->levelObjectClicked(1);
        return dialogOn<LevelDetailsView>(menu);
    };
    const auto leaderboard = [this]() -> Node* {
        showHomeScreen();
        menu->levelObjectClicked(1);
        dialogOn<LevelDetailsView>(menu)->showLeaderboard();
        return dialogOn<LeaderboardView>(menu);
    };
    const auto credits = [this]() -> Node* {
        homeScreenWithBarOpen()->bottomBarItemClicked(1);
        return dialogOn<CreditsView>(menu);
    };
    const auto settingsDialog = [this]() -> Node* {
        homeScreenWithBarOpen()->bottomBarItemClicked(BottomBar::kHomeSettingsTag);
        return dialogOn<SettingsView>(menu);
    };
    const auto refill = [this]() -> Node* {
        showHomeScreen(5, 2);
        const Rect plus = screenspace::worldBox(firstChildOf<LifeBar>(menu)->plusButton);
        runtime.tap({plus.getMidX(), plus.getMidY()});
        return dialogOn<LifeFillView>(Director::getInstance()->getRunningScene());
    };
    // Without lives the details open with the refill over them.
    const auto noLives = [this]() -> Node* {
        showHomeScreen(5, 0);
        menu->levelObjectClicked(1);
        return dialogOn<LifeFillView>(menu);
    };
    // The daily challenge with a day the server might have given: level 2 of map 1, its two boards.
    const auto daily = [this]() -> Node* {
        showHomeScreen();
        DailyChallengeView* view = menu->showDailyChallenge();
        scores::DailyChallenge day;
        day.day = "2026-12-31";
        day.shortCode = LeaderboardSource::dailyBoard(day.day);
        day.map = 1;
        day.level = 2;
        view->showChallenge(day);
        return dialogOn<DailyChallengeView>(menu);
    };
    const auto dailyBoard = [&daily, this]() -> Node* {
        static_cast<DailyChallengeView*>(daily())->showDayBoard();
        return dialogOn<LeaderboardView>(menu);
    };
    // Details: three missions, the limit, PLAY, the leaderboard button and the close button.
    expectDialogsRight({{"level details", details, 3 + 1 + 1 + 1 + 1}, {"leaderboard", leaderboard, 1},
                        {"daily challenge", daily, 1 + 2 + 1}, {"daily board", dailyBoard, 1},
                        {"credits", credits, 1}, {"settings", settingsDialog, SettingsView::ROW_COUNT + 1},
                        {"lives refill", refill, 2}, {"no lives", noLives, 2}});
}

// Offline the daily challenge can do nothing but say so: no button shows but the close button,
// so none looks pressable under the line that says to connect.
TEST_P(MenuScreens, OfflineTheDailyChallengeShowsItsLineAndOnlyTheCloseButton) {
    showHomeScreen();
    DailyChallengeView* view = menu->showDailyChallenge();
    ASSERT_NE(view, nullptr);
    view->showChallenge(std::nullopt);
    dialogOn<DailyChallengeView>(menu);
    EXPECT_EQ(view->statusLabel->getString(), text("DAILY_OFFLINE"));
    for (const KeloButton* button : {view->playButton, view->dayBoardButton, view->levelBoardButton}) {
        EXPECT_TRUE(outOfSight(button)) << button->getImageName();
    }
    EXPECT_EQ(touchableButtons(view).size(), 1u);
}

// The first level's tour: a line under the dialog says what to tap, the hand covers no text of
// the dialog at any step (a mission's count, a title, a line), and PLAY starts the level at once.
TEST_P(MenuScreens, TheFirstLevelsTourSaysWhatToTapHidesNoTextAndPlayAnswers) {
    const auto tour = [this]() -> LevelDetailsView* {
        resetPlayer(1);
        UserDefaults::getInstance().setBoolForKey(LevelMenuScene::kFirstPlayKey, true);
        showHomeScreen(1);
        return firstChildOf<LevelDetailsView>(menu);
    };
    LevelDetailsView* view = tour();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->tourLabel, nullptr);
    const size_t steps = view->tourButtons.size();
    for (size_t step = 0; step < steps; ++step) {
        EXPECT_FALSE(view->tourLabel->getString().empty()) << step;
        EXPECT_TRUE(wholeOnScreen(view->tourLabel)) << step;
        // The hand bobs for 0.4 s: every place it takes.
        for (int frame = 0; frame < 8 && view->tutorialHand; ++frame) {
            const Rect hand = screenspace::worldBox(view->tutorialHand);
            for (const Label* label : labelsBelow(view)) {
                EXPECT_FALSE(hand.intersectsRect(screenspace::worldBox(label)))
                    << "step " << step << ": the hand covers \"" << label->getString() << "\"";
            }
            runtime.step(0.05, 0.05);
        }
        if (step + 1 == steps) break;  // PLAY: it answers below
        runtime.tap(middleOf(view->tourButtons[step]));
        runtime.step(0.5, 0.05);
    }
    expectEveryButtonAnswers("first level's tour", 3 + 1 + 1 + 1 + 1, tour);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuScreens, ::testing::ValuesIn(kScreenShapes), screentest::shapeName);

}  // namespace
