// The desktop's house video over a running scene: availability, the countdown, reward then close
// from pump(), and every way it can end early.
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Settings.h"
#include "engine/headless/Runtime.h"
#include "sdk/desktop/ads/HouseVideo.h"
#include "sdk/desktop/ads/HouseVideoOverlay.h"
#include "support/game/SceneFixture.h"

namespace {
using engine::Vec2;

// Drives a house video through its public calls over a fixture scene and checks what the listener
// hears. Time moves only through the runtime's frames and steps, and a tap or the back key ends
// the overlay. An ending is held until pump(), which passes it to the listener set at that moment.
// The listener writes each callback down as one line of text, so one vector comparison checks
// content, count and order, reward before close.
struct HeardListener : sdk::RewardedVideoListener {
    std::vector<std::string> heard;
    void onRewardedVideoReward(const std::string& location, int reward) override {
        heard.push_back("reward " + location + " " + std::to_string(reward));
    }
    void onRewardedVideoClose(const std::string& location) override { heard.push_back("close " + location); }
};

class HouseVideoTest : public SceneFixture {
protected:
    sdk::HouseVideo video;
    // The fixture is built anew for each test, so the record starts empty and holds that test's
    // events only.
    HeardListener listener;

    void SetUp() override {
        SceneFixture::SetUp();
        video.setListener(&listener);
    }
    void TearDown() override {
        // Settings is one instance for the whole process, so the "off" that one test writes would
        // otherwise carry over into later ones.
        engine::Settings::getInstance().set(sdk::HouseVideo::kSetting, "");
        SceneFixture::TearDown();
    }
    // Shows the video, runs one frame and returns the overlay, or null when show() was refused.
    // The tests that need a video assert on the result first.
    sdk::HouseVideoOverlay* showVideo() {
        video.show(sdk::RewardedVideo::kDefaultLocation);
        runtime.frame();
        return video.getOverlay();
    }
    // The overlay's on-screen point for a point of its own.
    static Vec2 onScreen(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    // Returns everything heard since the test began, not just what this pump delivered. A second
    // call that adds nothing therefore gives the same list again.
    std::vector<std::string> pumped() {
        video.pump();
        return listener.heard;
    }
};

TEST_F(HouseVideoTest, ItIsAvailableUnlessTurnedOffOrAlreadyShowing) {
    for (const char* setting : {"", "on", "yes"}) {
        engine::Settings::getInstance().set(sdk::HouseVideo::kSetting, setting);
        EXPECT_TRUE(video.isAvailable(sdk::RewardedVideo::kDefaultLocation)) << setting;
    }
    engine::Settings::getInstance().set(sdk::HouseVideo::kSetting, "off");
    EXPECT_FALSE(video.isAvailable(sdk::RewardedVideo::kDefaultLocation));
    // The recorder has to exist before show() runs to catch the line logged by the refusal.
    engine::headless::LogRecorder log;
    EXPECT_EQ(showVideo(), nullptr);
    EXPECT_TRUE(log.contains("no house video"));

    engine::Settings::getInstance().set(sdk::HouseVideo::kSetting, "");
    ASSERT_NE(showVideo(), nullptr);
    EXPECT_FALSE(video.isAvailable(sdk::RewardedVideo::kDefaultLocation)) << "one video at a time";
}

TEST_F(HouseVideoTest, WatchedToTheEndItReportsTheRewardThenTheCloseFromThePump) {
    sdk::HouseVideoOverlay* overlay = showVideo();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), scene);
    EXPECT_EQ(overlay->getContentSize(), engine::Director::getInstance()->getWinSize());
    // The title is one of the overlay's direct children, which are of several node types, so the
    // cast picks out the labels.
    bool titled = false;
    for (engine::Node* child : overlay->getChildren()) {
        if (auto* label = dynamic_cast<engine::Label*>(child)) titled = titled || label->getString() == "Video";
    }
    EXPECT_TRUE(titled);
    EXPECT_EQ(overlay->getCountdownLabel()->getString(), "5");
    EXPECT_FALSE(overlay->getCloseButton()->isVisible());

    // About 0.1 of the five seconds is left, and the countdown shows it as "1": a started second
    // counts as a whole one.
    runtime.step(4.9);
    EXPECT_EQ(overlay->getCountdownLabel()->getString(), "1");
    runtime.tap(onScreen(overlay->getCloseButton()));
    EXPECT_NE(video.getOverlay(), nullptr) << "the close button takes no touch before the countdown ends";
    // 4.9 + 0.2 = 5.1 seconds, just past the end of the countdown.
    runtime.step(0.2);
    EXPECT_TRUE(overlay->getCloseButton()->isVisible());
    EXPECT_TRUE(pumped().empty()) << "nothing before it closes";

    runtime.tap(onScreen(overlay->getCloseButton()));
    // Reads the record directly, because pumped() would itself deliver the ending and hide a
    // callback made during the tap.
    EXPECT_TRUE(listener.heard.empty()) << "never from inside the tap";
    EXPECT_EQ(pumped(), (std::vector<std::string>{"reward Default 1", "close Default"}));
    runtime.frame();
    EXPECT_EQ(video.getOverlay(), nullptr);
    // The overlay was the scene's only child, so an empty list shows that it was taken out of the
    // scene.
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_TRUE(video.isAvailable(sdk::RewardedVideo::kDefaultLocation));
    EXPECT_EQ(pumped().size(), 2u) << "each ending is reported once";
}

TEST_F(HouseVideoTest, TheBackKeyClosesItEarlyWithoutARewardAndReachesNothingBehind) {
    // Presses and releases are both counted, so a release let through after a swallowed press
    // would show too.
    int backKeysBehind = 0;
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++backKeysBehind; };
    keys->onKeyPressed = [&](engine::KeyCode, engine::Event*) { ++backKeysBehind; };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);

    ASSERT_NE(showVideo(), nullptr);
    // Two of the five seconds have passed, so closing now earns no reward.
    runtime.step(2);
    runtime.pressKey(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(pumped(), (std::vector<std::string>{"close Default"}));
    EXPECT_EQ(backKeysBehind, 0);
}

TEST_F(HouseVideoTest, AfterTheCountdownTheBackKeyClosesItWithTheReward) {
    ASSERT_NE(showVideo(), nullptr);
    runtime.step(5.1);
    runtime.pressKey(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(pumped(), (std::vector<std::string>{"reward Default 1", "close Default"}));
}

TEST_F(HouseVideoTest, TheSceneBehindGetsNoTouchWhileItShows) {
    int clicks = 0;
    engine::Button* behind = engine::Button::create();
    behind->setContentSize({200, 200});
    behind->setPosition(270, 480);
    behind->addClickEventListener([&](engine::Ref*) { ++clicks; });
    scene->addChild(behind);
    runtime.frame();
    runtime.tap({270, 480});
    // Proves that the tap does reach the button when no video shows. Without this the unchanged
    // count below would prove nothing.
    ASSERT_EQ(clicks, 1);

    ASSERT_NE(showVideo(), nullptr);
    runtime.tap({270, 480});
    // The second tap comes after the countdown, when the close button is showing: the overlay must
    // still hold back touches that miss that button.
    runtime.step(5.1);
    runtime.tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

TEST_F(HouseVideoTest, AVideoWhoseSceneGoesAwayEndsWithoutAReward) {
    ASSERT_NE(showVideo(), nullptr);
    // The countdown is over, so the back key would now give the reward. Its absence below comes
    // from the scene going away, not from an early end.
    runtime.step(5.1);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    runtime.frame();
    runtime.frame();
    EXPECT_EQ(pumped(), (std::vector<std::string>{"close Default"}));
    EXPECT_EQ(video.getOverlay(), nullptr);
    EXPECT_TRUE(video.isAvailable(sdk::RewardedVideo::kDefaultLocation));
}

TEST_F(HouseVideoTest, AnEndingReachesOnlyTheListenerOfTheMoment) {
    ASSERT_NE(showVideo(), nullptr);
    // The ending now waits for pump(). The listener is removed in between, and the ending must not
    // reach it afterwards.
    runtime.pressKey(engine::KeyCode::KEY_BACK);
    HeardListener other;
    video.removeListener(&other);  // not the current one: changes nothing
    video.removeListener(&listener);
    EXPECT_TRUE(pumped().empty());
    EXPECT_TRUE(other.heard.empty());
}

}  // namespace
