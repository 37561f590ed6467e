#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LivesWidgetsTestSupport.h"
#include "engine/Shader.h"
#include "engine/UserDefaults.h"
#include "engine/headless/Runtime.h"
#include "services/SoundPlayer.h"
#include "support/game/SceneFixture.h"
#include "ui/BottomBar.h"
#include "widgets/WidgetBuilder.h"

namespace {
using namespace engine;

// The owner's call-back as the screens have it: the sound button toggles sound and refreshes
// its look; every press is recorded.
struct Owner {
    // Static because the call-back is a plain static function with no object; `build` renews it
    // for each bar, as a press on the sound button goes through it.
    static BottomBar* bar;
    static std::vector<int> presses;  // tags
    static void onButton(KeloButton& button) {
        presses.push_back(button.getTag());
        if (button.getImageName() == "soundButton.png") {
            SoundPlayer::getInstance()->toggleSound();
            bar->setSound();
        }
    }
};
BottomBar* Owner::bar = nullptr;
std::vector<int> Owner::presses;

// Buttons are expected at 0.8 of this, so 64 points wide.
constexpr float kSide = 80;  // the bar's height, which sizes its buttons
const Vec2 kBarOrigin{10, 5};

class BottomBarTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        livestest::addStandInFrames(
            {"menuButton.png", "friendsButton.png", "soundButton.png", "fbButton.png", "close_popup.png", "settingsButton.png"});
        setSoundOn(true);
        Owner::presses.clear();
    }

    // The setting is written before the player is dropped, so that the instance created next
    // starts from the new value.
    static void setSoundOn(bool on) {
        UserDefaults::getInstance().setBoolForKey("sound", on);
        SoundPlayer::resetInstance();
    }

    // The bar is in the scene before `initForMenu` runs; the test that adds it afterwards builds
    // its own instead of calling this.
    BottomBar* build(int mode) {
        Owner::bar = WidgetBuilder<BottomBar>::create().setBounds({0, 0}, kBarOrigin, {270, kSide}).addToParent(scene);
        Owner::bar->initForMenu(mode, {135, kSide}, Owner::onButton);
        runtime.step(0.2);  // the row's first fold ends
        return Owner::bar;
    }

    // The toggle sits at the bar's left end, a square as high as the bar.
    void pressToggle() {
        // World point (50, 45): the bar's origin (10, 5) plus half the 80-point square each way.
        runtime.tap(kBarOrigin + Vec2(kSide * 0.5f, kSide * 0.5f));
        runtime.step(0.2);
    }

    // A button with no program state counts as not blurred; otherwise the shader's key decides, so
    // a different shader does not pass for the blur.
    static bool blurred(const KeloButton* button) {
        const auto& state = button->getProgramState();
        return state && state->getProgram()->getKey().find("blur.frag") != std::string::npos;
    }
};

struct LayoutCase {
    int mode;
    std::vector<std::string> row;  // frames, tags 1, 2, ...
};

TEST_F(BottomBarTest, EachModeLaysOutItsRowBesideTheToggle) {
    const std::vector<LayoutCase> cases = {
        {BottomBar::kHomeMenu, {"friendsButton.png", "soundButton.png", "fbButton.png", "settingsButton.png"}},
        {BottomBar::kGameMenu, {"soundButton.png", "close_popup.png", "settingsButton.png"}},
    };
    for (const auto& c : cases) {
        BottomBar* bar = build(c.mode);
        // Stops the test on a wrong count, since the loop below indexes `barButtons` by the
        // expected row.
        ASSERT_EQ(bar->barButtons.size(), c.row.size()) << c.mode;
        for (size_t k = 1; k <= c.row.size(); ++k) {
            KeloButton* button = bar->barButtons[k - 1];
            EXPECT_EQ(button->getImageName(), c.row[k - 1]) << c.mode;
            EXPECT_EQ(button->getTag(), static_cast<int>(k)) << c.mode;
            EXPECT_FLOAT_EQ(button->getBoundingBox().size.width, kSide * 0.8f) << c.mode;
            // 13 points between touch boxes, the first after the toggle.
            const float before = k == 1 ? kBarOrigin.x + kSide : bar->barButtons[k - 2]->touchBox().getMaxX();
            // The first button's touch box should start at 10 + 80 + 13 = 103; each later one is
            // measured from the right edge of the box before it.
            EXPECT_NEAR(button->touchBox().getMinX() - before, 13.0f, 1e-3) << c.mode << " " << k;
        }
        EXPECT_EQ(bar->barButtons.back()->getTag(), c.mode == BottomBar::kHomeMenu ? BottomBar::kHomeSettingsTag
                                                                                  : BottomBar::kGameSettingsTag);
        scene->removeAllChildren();
    }
}

TEST_F(BottomBarTest, TheTogglePressFoldsTheRowOutAndBackIn) {
    BottomBar* bar = build(BottomBar::kHomeMenu);
    const float rowY = kSide * 0.5f;
    // 40 - 32 = 8, so a folded button rests 32 points below its place in the open row.
    const float folded = rowY - 2 * 16;  // twice the stand-in frame's height
    struct Step {
        bool collapsed;
        float y;
        int opacity;
    };
    // The first entry is the state right after `build`, with no press; the other three follow one
    // toggle press each.
    const std::vector<Step> steps = {{true, folded, 100}, {false, rowY, 255}, {true, folded, 100}, {false, rowY, 255}};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0) pressToggle();
        EXPECT_EQ(bar->collapsed, steps[i].collapsed) << "after " << i << " presses";
        for (KeloButton* button : bar->barButtons) {
            EXPECT_EQ(button->touchable, !steps[i].collapsed) << i;
            EXPECT_EQ(button->getOpacity(), steps[i].opacity) << i;
            EXPECT_FLOAT_EQ(button->getPositionY(), steps[i].y) << i;
        }
        // The leave button, tag 3, answers only while the row is out.
        Owner::presses.clear();
        // The tap goes to where the button is now, so in the folded state it proves that the
        // button ignores touches, not merely that it has moved away.
        runtime.tap(livestest::touchPoint(bar->barButtons[2]));
        EXPECT_EQ(Owner::presses.size(), steps[i].collapsed ? 0u : 1u) << i;
        if (!Owner::presses.empty()) {
            EXPECT_EQ(Owner::presses[0], 3) << i;
        }
    }
}

TEST_F(BottomBarTest, TheSoundButtonIsBlurredExactlyWhileSoundIsOff) {
    for (const bool soundOn : {true, false}) {
        setSoundOn(soundOn);
        BottomBar* bar = build(BottomBar::kGameMenu);
        KeloButton* sound = bar->barButtons[0];
        EXPECT_EQ(blurred(sound), !soundOn) << soundOn;
        // Unfolds the row; while it is folded the sound button would not answer the taps below.
        pressToggle();
        // Each tap flips the sound. Starting with sound on, the first tap closes it (blurred is
        // true, the value of `soundOn`) and the second opens it again.
        for (const bool expectBlurred : {soundOn, !soundOn}) {
            runtime.tap(livestest::touchPoint(sound));
            EXPECT_EQ(blurred(sound), expectBlurred) << soundOn;
            EXPECT_EQ(SoundPlayer::getInstance()->isSoundClosed(), expectBlurred) << soundOn;
        }
        EXPECT_FALSE(blurred(bar->barButtons[1])) << "the close button keeps its look";
        scene->removeAllChildren();
    }
}

TEST_F(BottomBarTest, ABarBuiltBeforeItIsAddedCallsItsOwner) {
    BottomBar* bar = WidgetBuilder<BottomBar>::create().setBounds({0, 0}, kBarOrigin, {270, kSide}).getObject();
    // Set by hand because `build` is not used here.
    Owner::bar = bar;
    bar->initForMenu(BottomBar::kGameMenu, {135, kSide}, Owner::onButton);
    scene->addChild(bar);
    pressToggle();
    runtime.tap(livestest::touchPoint(bar->barButtons[1]));
    EXPECT_EQ(Owner::presses, std::vector<int>{2});
}

TEST_F(BottomBarTest, AnUnknownModeIsLoggedAndKeepsOnlyTheToggle) {
    // Has to exist before the bar is built, as the message is logged during `initForMenu`.
    headless::LogRecorder log;
    BottomBar* bar = build(5);
    EXPECT_TRUE(log.contains("BOTTOM_BAR: unknown menu mode 5"));
    EXPECT_TRUE(bar->barButtons.empty());
    EXPECT_EQ(bar->getChildrenCount(), 1u);
    pressToggle();
    // With no row to fold, a press leaves the state as it was.
    EXPECT_FALSE(bar->collapsed);
    // Must return normally even though this bar has no sound button to refresh.
    bar->setSound();
}

}  // namespace
