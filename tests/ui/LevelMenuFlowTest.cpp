/*
 * Follows the player through the level menu: the first run that opens a dialog by itself, the
 * buttons of the bottom bar, the credits, the sound and the way out to the entrance. The fixture
 * swaps in a scripted login and turns the sound on, so each test starts from the same state.
 * Stored defaults carry over from one menu to the next, which is how the tests see what a later
 * showMenu remembers. Most steps press real buttons; a few call the bar's handler directly when
 * the bar itself is not the point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "LevelMenuTestSupport.h"
#include "engine/FileUtils.h"
#include "sdk/social/SocialLogin.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "ui/CreditsView.h"
#include "ui/LevelDetailsView.h"
#include "widgets/AppColors.h"

namespace {
using namespace engine;
using menutest::FakeScreens;
using menutest::LevelMenuFixture;

class LevelMenuFlowTest : public LevelMenuFixture {
protected:
    // Installed while the fixture is constructed, so it is in place before SetUp runs. Tests set
    // its loggedIn through this reference.
    sdk::ScriptedSocialLogin& facebook = sdk::ScriptedSocialLogin::install();

    void SetUp() override {
        LevelMenuFixture::SetUp();
        UserDefaults::getInstance().setBoolForKey("sound", true);
        // Comes after the setting is stored, so that no sound player from an earlier test carries
        // its state into this one.
        SoundPlayer::resetInstance();
    }
    void TearDown() override {
        // Removes the scripted login, so that it doesn't reach into the next test.
        sdk::SocialLogin::setInstance(nullptr);
        LevelMenuFixture::TearDown();
    }

    // Stores the first-run flag, or forgets every stored default as on a new install.
    static void storeFirstPlay(std::optional<bool> value) {
        if (value) {
            UserDefaults::getInstance().setBoolForKey("FirstPlay", *value);
            return;
        }
        // This forgets all defaults, the sound setting included. The file goes before the reset,
        // so the old values can't be read back from it.
        std::remove((FileUtils::getInstance().getWritablePath() + UserDefaults::kFileName).c_str());
        UserDefaults::getInstance().reset();
    }
    // A flag that was never stored reads as true, like a new install. A false result therefore
    // proves that false was really written.
    static bool storedFirstPlay() { return UserDefaults::getInstance().getBoolForKey("FirstPlay", true); }

    // Unfolds the menu bar if needed and presses the row button with `tag`.
    void pressBarButton(int tag) {
        const auto& row = menu->bottomBar->barButtons;
        for (KeloButton* button : childrenOf<KeloButton>(menu->bottomBar)) {
            // The button that unfolds the bar is the one that is not in the row. The collapsed
            // state is read again for each button, so no further one is tapped once the bar is
            // open.
            if (menu->bottomBar->collapsed && std::find(row.begin(), row.end(), button) == row.end()) tapOn(button);
        }
        runtime.step(0.3);
        // A failed assertion here ends only this helper; the calling test goes on with its next
        // line.
        ASSERT_FALSE(menu->bottomBar->collapsed);
        const auto pressed = std::find_if(row.begin(), row.end(), [tag](const KeloButton* b) { return b->getTag() == tag; });
        ASSERT_NE(pressed, row.end()) << tag;
        ASSERT_TRUE(tapOn(*pressed)) << tag;
    }

    // True only for the same menu object, so a second menu built in a new scene would not pass.
    bool runningTheMenu() const {
        Scene* running = Director::getInstance()->getRunningScene();
        return running && firstChildOf<LevelMenuScene>(running) == menu;
    }
};

struct FirstPlayCase {
    int opened;
    std::optional<bool> stored;  // nullopt: never stored
    bool opens;
};

// Only a player with one opened level and a flag that is not false gets the dialog. With three
// opened and the flag still true nothing opens, yet the flag is cleared all the same.
TEST_F(LevelMenuFlowTest, TheFirstRunOpensTheFirstLevelsDetailsOnceAndOnlyForANewPlayer) {
    useContent(20);
    const std::vector<FirstPlayCase> cases = {
        {1, std::nullopt, true}, {1, true, true}, {1, false, false}, {3, true, false}, {3, std::nullopt, false}};
    for (const FirstPlayCase& c : cases) {
        resetPlayer(c.opened);
        storeFirstPlay(c.stored);
        showMenu();
        const auto details = childrenOf<LevelDetailsView>(menu);
        ASSERT_EQ(details.size(), c.opens ? 1u : 0u) << c.opened << " opened";
        EXPECT_FALSE(storedFirstPlay()) << c.opened << " opened";
        if (c.opens) {
            EXPECT_EQ(details[0]->level, menu->levelBoxes[0]->level);
            EXPECT_NE(details[0]->tutorialHand, nullptr) << "the tour starts with it";
        }
        // The second menu finds the flag cleared by the first, so no case may open the dialog
        // again.
        showMenu();
        EXPECT_TRUE(childrenOf<LevelDetailsView>(menu).empty()) << c.opened << " opened: never a second time";
    }
}

TEST_F(LevelMenuFlowTest, WithoutLevelsTheFirstRunWaitsForContent) {
    useContent(0);
    storeFirstPlay(std::nullopt);
    showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->levelBoxes.empty());
    EXPECT_TRUE(childrenOf<LevelDetailsView>(menu).empty());
    // With no level to open, the flag must stay as it is, or the dialog would be lost once content
    // arrives.
    EXPECT_TRUE(storedFirstPlay()) << "nothing was shown yet";
    useContent(3);
    showMenu();
    EXPECT_EQ(childrenOf<LevelDetailsView>(menu).size(), 1u);
    EXPECT_FALSE(storedFirstPlay());
}

TEST_F(LevelMenuFlowTest, BarTagOneOpensTheCreditsAndTheBackKeyClosesThem) {
    useContent(3);
    showMenu();
    pressBarButton(1);
    runtime.step(0.7);
    const auto credits = childrenOf<CreditsView>(menu);
    ASSERT_EQ(credits.size(), 1u);
    EXPECT_EQ(credits[0]->getPosition(), Vec2(270, 480));
    // Both sizes are fractions of the screen's width of 540: about 518 wide and 648 high.
    EXPECT_NEAR(credits[0]->getContentSize().width, 540 * 0.96f, 0.01);
    EXPECT_NEAR(credits[0]->getContentSize().height, 540 * 1.2f, 0.01);
    EXPECT_EQ(credits[0]->dimLayer->getColor(), Color3B(12, 12, 12));
    EXPECT_TRUE(runtime.tap({20, 200})) << "modal";
    runtime.pressKey(KeyCode::KEY_BACK);
    // The dimming is gone at once; the dialog itself leaves during the next step.
    EXPECT_EQ(credits[0]->dimLayer->getOpacity(), 0);
    runtime.step(0.4);
    EXPECT_TRUE(childrenOf<CreditsView>(menu).empty());
    EXPECT_TRUE(runningTheMenu());
}

struct CreditLineCase {
    float y;
    std::string text;
};

TEST_F(LevelMenuFlowTest, TheCreditsListHeadingsInGreenOverNamesInRed) {
    useContent(3);
    showMenu();
    menu->bottomBarItemClicked(1);
    runtime.step(0.7);
    const CreditsView* credits = firstChildOf<CreditsView>(menu);
    ASSERT_NE(credits, nullptr);
    const float W = credits->getContentSize().width;
    const std::vector<CreditLineCase> headings = {
        {0.86f, text("Director")}, {0.71f, text("Developer")}, {0.51f, text("Graphics")}, {0.36f, text("Thanks")}};
    // The heights between the headings: one name under the first, two each under the second and
    // the last, one under the third.
    const std::vector<float> names = {0.81f, 0.66f, 0.61f, 0.46f, 0.31f, 0.26f};
    std::vector<Label*> lines;
    for (Label* label : childrenOf<Label>(credits)) {
        // The title is left out, which leaves 4 headings, 6 names and the closing line, 11 in all.
        if (label->getString() != text("Credits")) lines.push_back(label);
    }
    ASSERT_EQ(lines.size(), 11u);
    // Finds a line by its place, centred at the given height, and gives null when there is none.
    auto lineAt = [&](float y) -> Label* {
        for (Label* label : lines) {
            if (samePlace(label->getPosition(), credits->getProportionalPosition(0.5f, y))) return label;
        }
        return nullptr;
    };
    for (const CreditLineCase& heading : headings) {
        Label* label = lineAt(heading.y);
        ASSERT_NE(label, nullptr) << heading.y;
        EXPECT_EQ(label->getString(), heading.text) << heading.y;
        EXPECT_EQ(label->getTextColor(), AppColors::appGreenColor()) << heading.y;
    }
    for (const float y : names) {
        Label* label = lineAt(y);
        ASSERT_NE(label, nullptr) << y;
        // The names are not compared with any text, so they can change without touching this test.
        EXPECT_FALSE(label->getString().empty()) << y;
        EXPECT_EQ(label->getTextColor(), AppColors::appRedColor()) << y;
    }
    Label* closing = lineAt(0.16f);
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->getString(), text("CREDITS_CLOSING")) << "the closing line is translated";
    EXPECT_EQ(closing->getTextColor(), AppColors::appGreenColor());
    for (Label* label : lines) EXPECT_NEAR(label->getMaxLineWidth(), 0.8f * W, 0.01);

    KeloButton* close = firstChildOf<KeloButton>(credits);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->getImageName(), "close_popup.png");
    EXPECT_TRUE(samePlace(close->getPosition(), credits->getProportionalPosition(0.93f, 0.93f)));
    ASSERT_TRUE(tapOn(close));
    runtime.step(0.4);
    EXPECT_TRUE(childrenOf<CreditsView>(menu).empty());
}

TEST_F(LevelMenuFlowTest, BarTagTwoTogglesTheSound) {
    useContent(3);
    showMenu();
    // Index 1 of the row is the button with tag 2: the tags count from 1, the row from 0.
    KeloButton* sound = menu->bottomBar->barButtons[1];
    // The first press turns the sound off and the second turns it on again, so the button must
    // blur and then clear.
    for (const bool closed : {true, false}) {
        pressBarButton(2);
        EXPECT_EQ(SoundPlayer::getInstance()->isSoundClosed(), closed);
        EXPECT_EQ(blurred(sound), closed);
        EXPECT_EQ(UserDefaults::getInstance().getBoolForKey("sound", !closed), !closed);
        runtime.step(0.5);
    }
}

TEST_F(LevelMenuFlowTest, TheMapHasAQuietLoopThatTheSoundButtonSilencesAndLeavingStops) {
    useContent(3);
    showMenu();
    ASSERT_FALSE(audio.played.empty());
    const auto& loop = audio.played.back();
    EXPECT_EQ(loop.file, "sounds/music_map.mp3");
    EXPECT_TRUE(loop.loop);
    // Copied now, because the later presses may add to the played sounds and leave the reference
    // invalid.
    const unsigned int id = loop.id;
    pressBarButton(2);
    // The button silences the loop through the volume, which lets the second press bring it back.
    EXPECT_EQ(audio.volume, 0.0f);
    pressBarButton(2);
    EXPECT_EQ(audio.volume, 1.0f);
    pressBarButton(3);
    runtime.step(0.7);  // the flip to the entrance
    // Looks for the id of this very loop, so stopping some other sound would not be enough.
    EXPECT_NE(std::find(audio.stopped.begin(), audio.stopped.end(), id), audio.stopped.end());
    EXPECT_FALSE(SoundPlayer::getInstance()->isMusicPlaying(SoundNames::MAP_MUSIC));
}

TEST_F(LevelMenuFlowTest, BarTagThreeLeavesForTheRegisteredEntrance) {
    useContent(3);
    for (const bool loggedIn : {false, true}) {
        facebook.loggedIn = loggedIn;
        // Emptied for each turn, so the comparison below sees one entrance only, built with the
        // present login state.
        FakeScreens::entranceFacebookFlags.clear();
        showMenu();
        pressBarButton(3);
        EXPECT_EQ(FakeScreens::entranceFacebookFlags, std::vector<bool>{loggedIn});
        runtime.step(0.7);  // the flip
        EXPECT_EQ(Director::getInstance()->getRunningScene(), FakeScreens::lastBuilt) << loggedIn;
    }
}

TEST_F(LevelMenuFlowTest, OtherBarTagsAndAMissingEntranceChangeNothing) {
    useContent(3);
    showMenu();
    // The number of children stands for the menu's dialogs: one that opened by mistake would raise
    // it.
    const size_t children = menu->getChildrenCount();
    for (const int tag : {0, 5, -1}) {
        menu->bottomBarItemClicked(tag);
        runtime.step(0.7);
        EXPECT_EQ(menu->getChildrenCount(), children) << tag;
        EXPECT_TRUE(runningTheMenu()) << tag;
    }
    // Tag 3 normally leaves the menu; with no entrance registered it has nowhere to go and must
    // stay.
    FakeScreens::uninstall();
    menu->bottomBarItemClicked(3);
    runtime.step(0.7);
    EXPECT_TRUE(runningTheMenu());
    EXPECT_FALSE(SoundPlayer::getInstance()->isSoundClosed());
}

TEST_F(LevelMenuFlowTest, TheBackKeyOnTheBareMenuDoesNothing) {
    useContent(3);
    showMenu();
    const size_t children = menu->getChildrenCount();
    runtime.pressKey(KeyCode::KEY_BACK);
    // As long as the flip to another scene is given elsewhere, so a change that comes late would
    // show up too.
    runtime.step(0.7);
    EXPECT_TRUE(runningTheMenu());
    EXPECT_EQ(menu->getChildrenCount(), children);
    EXPECT_FALSE(Director::getInstance()->isEnded());
    EXPECT_TRUE(FakeScreens::entranceFacebookFlags.empty());
}

}  // namespace
