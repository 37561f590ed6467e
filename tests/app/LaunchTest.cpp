/*
 * Checks how the game starts on a given screen and how it pauses. The table test feeds frame sizes
 * straight to adaptToScreen, while the others drive a GameApp inside a scene fixture, with a
 * recording bridge standing in for the host. A launch leaves its results in globals and
 * singletons, such as the design sizes, the Director and the search paths, and the test reads them
 * there. The frame size must therefore be set before launch.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/GameApp.h"
#include "app/ResourceTiers.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "sdk/host/HostBridge.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "support/game/SceneFixture.h"
#include "widgets/AppConstants.h"

namespace {
using engine::Size;

TEST(ResourceTiersTest, ScreensGetTheirFinalDesignSizeTierAndScale) {
    struct Case {
        Size frame;
        Size finalSize;
        const char* tier;
        float scale;
    };
    // The shape gives the size: 480x800 is wider than 540x960, so the height stays 960 and the
    // width becomes 960 * 480 / 800 = 576. The frame's height in pixels gives the tier, and each
    // directory goes with one scale.
    const Case cases[] = {
        {{1080, 1920}, {540, 960}, "res/ud/", 2.0f},
        {{720, 1280}, {540, 960}, "res/hd/", 1.5f},
        {{810, 1440}, {540, 960}, "res/hd/", 1.5f},   // exactly 1440 high is not above it
        {{480, 800}, {576, 960}, "res/md/", 1.0f},
        {{1080, 2160}, {540, 1080}, "res/ud/", 2.0f},  // narrower: the width decides
        {{1536, 2048}, {720, 960}, "res/ud/", 2.0f},
        {{540, 960}, {540, 960}, "res/md/", 1.0f},
        {{600, 1200}, {540, 1080}, "res/hd/", 1.5f},
        {{0, 0}, {540, 960}, "res/md/", 1.0f},         // a frame not yet sized
    };
    for (const Case& c : cases) {
        const ScreenAdaptation a = adaptToScreen(c.frame);
        EXPECT_NEAR(a.finalDesignSize.width, c.finalSize.width, 0.01f) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(a.finalDesignSize.height, c.finalSize.height, 0.01f) << c.frame.width << "x" << c.frame.height;
        EXPECT_STREQ(a.tier->directory, c.tier) << c.frame.width << "x" << c.frame.height;
        EXPECT_FLOAT_EQ(a.contentScale, c.scale);
    }
}

class LaunchTest : public SceneFixture {
protected:
    // Installed while the fixture is being built, so it is in place before a test body launches
    // the app.
    sdk::RecordingHostBridge& host = sdk::RecordingHostBridge::install();
    void TearDown() override {
        sdk::HostBridge::setInstance(nullptr);
        SceneFixture::TearDown();
    }
};

TEST_F(LaunchTest, LaunchAdaptsToTheScreenPreloadsAndSchedulesTwoReminders) {
    engine::Director::getInstance()->getView()->setFrameSize({1080, 2160});
    Localization::resetInstance();
    GameApp app(1);
    EXPECT_TRUE(app.launch());
    // Reminders are pending by id, so the repeated launch replaces the first one's entries and two
    // remain, not four: one after a day, one after 7 * 86400 = 604800 seconds.
    EXPECT_TRUE(app.launch());  // a second start the same day
    EXPECT_EQ(SD_designSize, Size(540, 960));
    EXPECT_EQ(SD_finalDesignSize, Size(540, 1080));
    EXPECT_EQ(engine::Director::getInstance()->getWinSize(), Size(540, 1080));
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getContentScaleFactor(), 2.0f);
    // The tier's directory comes before the shared one, so a file present in both is taken from
    // the tier.
    EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths(), (std::vector<std::string>{"res/ud/", "res/"}));
    ASSERT_EQ(host.pending.size(), 2u);
    EXPECT_EQ(host.pending.at(1).delaySeconds, 86400);
    EXPECT_EQ(host.pending.at(2).delaySeconds, 604800);
    EXPECT_EQ(host.pending.at(1).text, Localization::getInstance()->localize("NOTIFICATION_COMEBACK"));
    EXPECT_EQ(SoundPlayer::getInstance()->getSoundTable().size(), 9u);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(LaunchTest, BackgroundStopsTheLoopAndForegroundGoesOnWhereItStopped) {
    GameApp app(1);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    app.enterBackground();
    runtime.step(5.0);
    EXPECT_EQ(ticks, 0);
    app.enterForeground();
    runtime.step(0.35);
    // Ticks fall at 0.1, 0.2 and 0.3 seconds; the five seconds in the background are not made up
    // for.
    EXPECT_EQ(ticks, 3);
}

}  // namespace
