/*
 * Checks the widget building blocks in a running scene: button presses, popups opening and
 * closing, proportional layout, time texts and the grey shader. Button tests feed touches through
 * runtime, step the engine to fixed moments of the animation, and read the scale, the sounds
 * played and the counters in Clicks. Popup tests use a small dialog put together from PopupView's
 * own parts. Pictures are 16 x 16 frames, so an expected scale is the wanted size divided by 16.
 */
#include <gtest/gtest.h>

#include "engine/Shader.h"
#include "support/game/SceneFixture.h"
#include "widgets/AppConstants.h"
#include "widgets/BaseComponent.h"
#include "widgets/KeloButton.h"
#include "widgets/PopupView.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TimeConversion.h"
#include "widgets/WidgetBuilder.h"

namespace {
using namespace engine;

// Counts callbacks and notes how many sounds had been played when the last one ran, which shows
// whether callback or click sound came first. The members are static because onClick takes no
// fixture; audio must be set before a click, since onClick follows it.
struct Clicks {
    static int count;
    static size_t soundsAtCall;
    static engine::headless::RecordingAudio* audio;
    static void onClick(KeloButton&) {
        ++count;
        soundsAtCall = audio->played.size();
    }
};
int Clicks::count = 0;
size_t Clicks::soundsAtCall = 0;
engine::headless::RecordingAudio* Clicks::audio = nullptr;

class KeloButtonTest : public SceneFixture {
protected:
    KeloButton* button = nullptr;
    // With a size of 80 x 40 the button covers x 160 to 240 and y 280 to 320.
    const Vec2 centre{200, 300};

    void SetUp() override {
        SceneFixture::SetUp();
        Clicks::count = 0;
        Clicks::audio = &audio;
        button = WidgetBuilder<KeloButton>::create().getObject();
        button->setBounds("square.png", centre, {80, 40});
        button->initOptions(Clicks::onClick, true, "");
        scene->addChild(button);
    }
};

TEST_F(KeloButtonTest, PressLiftedInsideFiresOnceAndTheClickSoundsAfterTheCallBack) {
    // 80 / 16 = 5 and 40 / 16 = 2.5. Press effects multiply this base instead of replacing it, so
    // an unevenly stretched picture keeps its shape.
    EXPECT_FLOAT_EQ(button->baseScale.x, 5.0f);
    EXPECT_FLOAT_EQ(button->baseScale.y, 2.5f);
    ASSERT_TRUE(runtime.touchBegan(centre));
    runtime.step(0.2);
    EXPECT_NEAR(button->getScaleX(), 4.0f, 1e-3);  // pressed to 0.8 of the base
    runtime.touchEnded(centre);
    EXPECT_EQ(Clicks::count, 1);
    // No sound yet when the callback ran, one after it: the click is played once the callback has
    // returned.
    EXPECT_EQ(Clicks::soundsAtCall, 0u);
    EXPECT_EQ(playedCount("button_click"), 1u);
    runtime.step(0.7);
    EXPECT_FLOAT_EQ(button->getScaleX(), 5.0f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 2.5f);
    EXPECT_EQ(button->titleLabel, nullptr);
    EXPECT_TRUE(button->getChildren().empty());
}

// The number of moves decides, not the distance: these go at most 6 points from the centre, well
// inside the button. The seventh cancels the press, and the scale is back at its base without
// another engine step.
TEST_F(KeloButtonTest, SevenMovesCancelEvenWhenLiftedInside) {
    runtime.touchBegan(centre);
    runtime.step(0.1);
    for (int i = 0; i < 7; ++i) runtime.touchMoved(centre + Vec2(static_cast<float>(i), 0));
    runtime.touchEnded(centre);
    EXPECT_EQ(Clicks::count, 0);
    EXPECT_EQ(playedCount("button_click"), 0u);
    EXPECT_FLOAT_EQ(button->getScaleX(), 5.0f);
}

TEST_F(KeloButtonTest, SixMovesStillClick) {
    runtime.touchBegan(centre);
    for (int i = 0; i < 6; ++i) runtime.touchMoved(centre);
    runtime.touchEnded(centre);
    EXPECT_EQ(Clicks::count, 1);
}

TEST_F(KeloButtonTest, LiftedOutsideBouncesWithoutCallBack) {
    runtime.touchBegan(centre);
    runtime.step(0.2);
    runtime.touchEnded({400, 800});
    EXPECT_EQ(Clicks::count, 0);
    runtime.step(0.1);
    // Overshoots to 5 / 0.8 = 6.25 before settling at 5, a quarter of a second after the lift.
    EXPECT_NEAR(button->getScaleX(), 5.0f / 0.8f, 1e-3);
    runtime.step(0.15);
    EXPECT_FLOAT_EQ(button->getScaleX(), 5.0f);
}

// The system takes a touch away (the window loses focus): the finger never lifted on the button.
TEST_F(KeloButtonTest, ACancelledTouchPressesNothing) {
    ASSERT_TRUE(runtime.touchBegan(centre));
    runtime.step(0.2);
    Director::getInstance()->getEventDispatcher()->dispatchTouchCancelled(centre);
    EXPECT_EQ(Clicks::count, 0);
    EXPECT_EQ(playedCount("button_click"), 0u);
    // No step has run since the cancel, so the size is restored directly and not by the bounce
    // that follows a lift outside.
    EXPECT_FLOAT_EQ(button->getScaleX(), 5.0f) << "back to its resting size";
    EXPECT_EQ(runtime.tap(centre), true);
    EXPECT_EQ(Clicks::count, 1) << "the next tap works";
}

// A tap near an edge, held long enough for the press to shrink the picture, still fires.
TEST_F(KeloButtonTest, ATapNearAnEdgeFiresAfterThePressHasShrunkTheButton) {
    // The point is 39 and 19 from the centre, within the resting half size of 40 x 20. Pressed to
    // 0.8, the picture reaches just 32 x 16, so a test against the current scale would miss the
    // lift.
    const Vec2 nearEdge = centre + Vec2(39, 19);  // the button is 80 x 40
    ASSERT_TRUE(runtime.touchBegan(nearEdge));
    runtime.step(0.2);
    runtime.touchEnded(nearEdge);
    EXPECT_EQ(Clicks::count, 1);
}

TEST_F(KeloButtonTest, UntouchableButtonsDeclineAndDimOnlyWhenAsked) {
    struct Case {
        bool touchable, dim;
        int opacity;
    };
    // Dimming needs both an untouchable button and the dim flag. The second case follows a dimmed
    // one and expects 255, so a call must set the opacity anew. An untouchable button also leaves
    // the touch unclaimed, which is what tap returns.
    for (const Case c : {Case{false, true, 100}, Case{false, false, 255}, Case{true, true, 255}, Case{true, false, 255}}) {
        button->isTouchable(c.touchable, c.dim);
        EXPECT_EQ(button->getOpacity(), c.opacity);
        EXPECT_EQ(runtime.tap(centre), c.touchable);
    }
}

TEST_F(KeloButtonTest, ATouchInProgressEndsWithoutEffectOnceUntouchable) {
    runtime.touchBegan(centre);
    runtime.step(0.2);
    button->isTouchable(false, false);
    runtime.touchEnded(centre);
    EXPECT_EQ(Clicks::count, 0);
    // Turning the button off in mid-press drops the touch without the usual return to the base
    // scale.
    EXPECT_NEAR(button->getScaleX(), 4.0f, 1e-3);  // keeps the pressed scale
}

TEST_F(KeloButtonTest, TitleIsCentredInTheFrame) {
    KeloButton* titled = KeloButton::create();
    titled->setBounds("square.png", centre, {80, 40});
    titled->initOptions(Clicks::onClick, true, "PLAY");
    ASSERT_NE(titled->titleLabel, nullptr);
    // The label lives in the button's own unscaled space: the middle of a 16 x 16 frame is (8, 8),
    // whatever size the button has on screen. Its line limit is 0.8 of the frame's width, 12.8.
    EXPECT_EQ(titled->titleLabel->getPosition(), Vec2(8, 8));
    EXPECT_FLOAT_EQ(titled->titleLabel->getMaxLineWidth(), 16 * 0.8f);
}

// The smallest dialog with back key, touch barrier, dimming and close button. The tests call
// initOptions after adding the dialog to the scene.
class TestDialog : public PopupView {
public:
    static TestDialog* create() { return createComponent<TestDialog>(); }
    void initOptions() {
        addBackKeyHandler();
        addTouchHandler(true);
        addDimLayer();
        addCloseButton();
    }
};

class PopupTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        SD_finalDesignSize = Size(540, 960);
    }
};

// The pop-in starts invisible, peaks at 1.2 times the widget's scale after 0.2 seconds and has
// settled by 0.51. It must end at 64 / 16 = 4 by 32 / 16 = 2, not at 1, or the picture would lose
// its set size.
TEST_F(PopupTest, PopInEndsAtTheWidgetsOwnScale) {
    Sprite* widget = WidgetBuilder<Sprite>::create("square.png", true).setBounds({0.5f, 0.5f}, {270, 480}, {64, 32}).getObject();
    WidgetBuilder<Sprite>{widget, true}.addToParentAnimated(scene);
    EXPECT_EQ(widget->getOpacity(), 0);
    runtime.step(0.2);
    EXPECT_NEAR(widget->getScaleX(), 4.0f * 1.2f, 1e-3);
    runtime.step(0.31);
    EXPECT_FLOAT_EQ(widget->getScaleX(), 4.0f);
    EXPECT_FLOAT_EQ(widget->getScaleY(), 2.0f);
    EXPECT_EQ(widget->getOpacity(), 255);
}

TEST_F(PopupTest, BackKeyClosesTheDialogAndTheDimmingGoesAtOnce) {
    TestDialog* dialog = WidgetBuilder<TestDialog>::create().setBounds({0.5f, 0.5f}, {270, 480}, {400, 600}).getObject();
    WidgetBuilder<TestDialog>{dialog, false}.addToParentAnimated(scene);
    dialog->initOptions();
    runtime.step(1.0);
    ASSERT_EQ(dialog->dimLayer->getOpacity(), 215);
    // In the dialog's own space this is (-70, -180). The dialog's box starts at (70, 180), so the
    // layer starts at the screen's corner.
    EXPECT_EQ(dialog->dimLayer->getPosition(), Vec2(200 - 270, 300 - 480));
    EXPECT_TRUE(runtime.tap({5, 5}));  // modal: claims a touch anywhere

    runtime.pressKey(KeyCode::KEY_BACK);
    // The dimming is gone before a frame runs, while the dialog stays in the scene until its
    // closing animation ends.
    EXPECT_EQ(dialog->dimLayer->getOpacity(), 0);
    runtime.step(0.31);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(PopupTest, CloseButtonClosesItsDialog) {
    TestDialog* dialog = WidgetBuilder<TestDialog>::create().setBounds({0.5f, 0.5f}, {270, 480}, {400, 600}).addToParent(scene);
    dialog->initOptions();
    runtime.step(0.1);
    // The close button sits at (0.93, 0.94) of the dialog, whose box starts at (70, 180).
    runtime.tap({70 + 400 * 0.93f, 180 + 600 * 0.94f});
    runtime.step(0.4);
    EXPECT_TRUE(scene->getChildren().empty());
}

TEST_F(PopupTest, ProportionalSizesAndTheNonModalBarrier) {
    BaseComponent* bar = WidgetBuilder<BaseComponent>::create().setBounds({0, 0}, {100, 100}, {400, 600}).addToParent(scene);
    // Both fractions are taken of the width here, 400 * 0.12 = 48, which gives a square.
    // getProportionalSize takes the second of the height, 600 * 0.12 = 72.
    EXPECT_EQ(bar->getWidthProportionalSize(0.12f, 0.12f), Size(48, 48));
    EXPECT_EQ(bar->getProportionalSize(0.12f, 0.12f), Size(48, 72));
    EXPECT_EQ(bar->getProportionalPosition(0.5f, 0.25f), Vec2(200, 150));
    // In the parent's coordinates: the origin (100, 100) plus half of 400 x 600.
    EXPECT_EQ(bar->getCenter(), Vec2(300, 400));
    bar->addTouchHandler(false);
    EXPECT_TRUE(runtime.tap({150, 150}));
    // Unlike the modal dialog, a barrier made with false claims touches inside its box and lets
    // this one, outside it, pass.
    EXPECT_FALSE(runtime.tap({50, 50}));
}

TEST(TimeConversionTest, MinutesAndTwoDigitSeconds) {
    // Minutes are not padded, seconds are, and a negative time is shown as 0:00 instead of with a
    // minus sign.
    const std::pair<long, const char*> cases[] = {{0, "0:00"}, {9, "0:09"}, {60, "1:00"}, {65, "1:05"},
                                                   {600, "10:00"}, {3599, "59:59"}, {-5, "0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(timeconversion::convertToTimeFormat(seconds), text) << seconds;
}

TEST_F(PopupTest, GreyShaderSharesTheProgramButNotTheUniforms) {
    Sprite* a = Sprite::createWithSpriteFrameName("square.png");
    Sprite* b = Sprite::createWithSpriteFrameName("square.png");
    ShaderUtils::setGrayShader(a, 0.5f);
    ShaderUtils::setGrayShader(b, 0.55f);
    ASSERT_TRUE(a->getProgramState());
    ASSERT_TRUE(b->getProgramState());
    // One compiled program serves both sprites, but each has its own state, so greying b with 0.55
    // must not alter the 0.5 set on a.
    EXPECT_EQ(a->getProgramState()->getProgram(), b->getProgramState()->getProgram());
    EXPECT_FLOAT_EQ(*a->getProgramState()->getUniformFloat("u_color_scale"), 0.5f);
    EXPECT_FLOAT_EQ(*b->getProgramState()->getUniformFloat("u_color_scale"), 0.55f);
    ShaderUtils::removeShaderProgram(a);
    EXPECT_FALSE(a->getProgramState());
    // Null nodes must be accepted; the test passes if both calls simply return.
    ShaderUtils::setGrayShader(nullptr, 0.5f);
    ShaderUtils::setBlurShader(nullptr);
}

}  // namespace
