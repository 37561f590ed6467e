// The host application's calls into the game, through GameLibrary's native methods called on
// Java's side of JNI: the start and the launch on the first surface, a recreated activity and
// GL context, the frames and what each answers, the lifecycle, touches and the back key.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AndroidTestSupport.h"
#include "EmbeddedJvm.h"
#include "GameSurface.h"
#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/Font.h"
#include "engine/LayerColor.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/headless/Runtime.h"
#include "services/Localization.h"

namespace {

using androidhost::SurfaceFrames;
using Calls = std::vector<std::string>;

engine::Director* director() { return engine::Director::getInstance(); }

// The code points of a UTF-8 text as the Java test host writes them.
std::string javaCodePoints(const std::string& utf8) {
    std::string out;
    // "U+" and at most eight hex digits come to ten characters, so the buffer holds the largest
    // 32-bit value with its terminator. Nothing is padded: 'H' gives U+48, not U+0048.
    char hex[16];
    for (const char32_t cp : engine::decodeUtf8(utf8)) {
        std::snprintf(hex, sizeof hex, "U+%X", static_cast<unsigned>(cp));
        out += (out.empty() ? "" : " ") + std::string(hex);
    }
    return out;
}

int javaConstant(const char* name) {
    JNIEnv* env = jvmtest::env();
    jclass library = jvmtest::findClass(androidtest::kGameLibrary);
    const jfieldID field = env->GetStaticFieldID(library, name, "I");
    jvmtest::expectNoException(name);
    // A name Java doesn't declare gives a null field ID and leaves a Java exception pending. The 0
    // only keeps that null from being passed to GetStaticIntField.
    const jint value = field ? env->GetStaticIntField(library, field) : 0;
    // A native thread has no Java frame whose return would release its local references, so they
    // would pile up until it detaches.
    env->DeleteLocalRef(library);
    return value;
}

// These numbers cross JNI as plain ints, so neither compiler can notice when the two sides drift
// apart.
TEST(GameLibraryJni, JavaAndNativeNumberTheAnswersAndTouchesAlike) {
    androidtest::loadLibrary();
    EXPECT_EQ(javaConstant("RENDER"), SurfaceFrames::kRender);
    EXPECT_EQ(javaConstant("END"), SurfaceFrames::kEnd);
    EXPECT_EQ(javaConstant("IDLE"), SurfaceFrames::kIdle);
    EXPECT_EQ(javaConstant("TOUCH_BEGAN"), static_cast<int>(androidhost::TouchAction::BEGAN));
    EXPECT_EQ(javaConstant("TOUCH_MOVED"), static_cast<int>(androidhost::TouchAction::MOVED));
    EXPECT_EQ(javaConstant("TOUCH_ENDED"), static_cast<int>(androidhost::TouchAction::ENDED));
    EXPECT_EQ(javaConstant("TOUCH_CANCELLED"), static_cast<int>(androidhost::TouchAction::CANCELLED));
}

TEST(GameLibraryJni, TheFirstSurfaceLaunchesTheGameWhichSchedulesTheComebackReminders) {
    const androidtest::Launch& launch = androidtest::launchedGame();
    EXPECT_EQ(launch.surfaceBits, (std::vector<int>{8, 8, 8, 8, 24, 8}));
    EXPECT_EQ(launch.nativeEntries, 1u);
    EXPECT_TRUE(launch.sceneRunning);
    // The expected text comes from the same table the game reads, so the test holds for any
    // language. It must not be empty, or a reminder without words would match too.
    const std::string text = javaCodePoints(Localization::getInstance()->localize("NOTIFICATION_COMEBACK"));
    ASSERT_FALSE(text.empty());
    // The order counts: both ids are cancelled before either is shown again. The delays are in
    // seconds: 86400 is one day, 604800 is seven.
    EXPECT_EQ(launch.activityCalls,
              (Calls{"cancel 1", "cancel 2", "show 1 86400 " + text, "show 2 604800 " + text}));
}

TEST(GameLibraryJni, ARecreatedActivityAndContextJoinTheRunningGame) {
    // Makes sure there is a running game to join, whether or not the launch test ran before.
    androidtest::launchedGame();
    engine::Application* app = engine::Application::getInstance();
    // Something drawn with a shader program of its own, whatever the running scene is.
    director()->getRunningScene()->addChild(engine::LayerColor::create(engine::Color4B(200, 40, 40, 255)));
    androidtest::nativeRender();
    // A copy, because the renderer's counters go on counting. The later "after" can be a
    // reference, since nothing is drawn once it is taken.
    const engine::RenderStats before = director()->getRenderer()->stats();
    engine::headless::LogRecorder log;

    // The calls come in the order of a recreated activity: start, surface created, surface sized,
    // first frame. The log recorder already listens here, so a second native entry would be
    // counted.
    EXPECT_EQ(androidtest::nativeStart("tr"), (std::vector<int>{8, 8, 8, 8, 24, 8}));
    androidtest::callNative("nativeSurfaceCreated");
    androidtest::nativeSurfaceChanged(600, 960);
    androidtest::nativeRender();

    EXPECT_EQ(log.count("main: native entry"), 0u);
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(androidtest::takeActivityCalls(), Calls{}) << "no second launch";
    const engine::RenderStats& after = director()->getRenderer()->stats();
    EXPECT_EQ(after.frames, before.frames + 1);
    EXPECT_GT(after.shaderCompiles, before.shaderCompiles) << "the new context's programs are made again";
    EXPECT_EQ(director()->getView()->getFrameSize().width, 600);
}

// A service timer or update (no node), as the game's services schedule them.
struct Timer {
    int fired = 0;
    float dt = 0;
};

// Every test starts from cleanEngine() and registers its timers with the fixture as their owner,
// which lets TearDown remove them all by that one key.
class Frames : public ::testing::Test {
protected:
    void SetUp() override { androidtest::cleanEngine(); }
    // The callbacks hold references to locals of the test body, which are gone by now. An entry
    // left in the scheduler would write through them at a later test's step.
    void TearDown() override { director()->getScheduler()->unscheduleAllForOwner(this); }
    engine::Scheduler& scheduler() { return *director()->getScheduler(); }
};

// An answer that is not one of the constants is the wait in milliseconds until the next thing due:
// 1.5 seconds give 1500. With the pump added, the nearer of 1500 and 100 wins.
TEST_F(Frames, AnIdleGameWaitsForNothingButItsTimersAndPumps) {
    EXPECT_EQ(androidtest::nativeRender(), SurfaceFrames::kIdle);
    Timer timer;
    scheduler().schedule([&](float dt) { ++timer.fired, timer.dt = dt; }, this, nullptr, 1.5f, 0, 0, "timer");
    EXPECT_EQ(androidtest::nativeStep(), 1500);
    scheduler().scheduleUpdate([](float) {}, this, nullptr, 0, true);
    EXPECT_EQ(androidtest::nativeStep(), 100) << "a passive pump is looked at ten times a second";
}

// The timer is due exactly when the three seconds of sleep are over. If the step passed on any
// less than that, the timer would still be waiting and the answer would be a remaining time
// instead of kIdle.
TEST_F(Frames, AStepGivesTimersTheWholeTimeSleptAndDrawsNothingUnchanged) {
    Timer timer;
    scheduler().schedule([&](float dt) { ++timer.fired, timer.dt = dt; }, this, nullptr, 3.0f, 0, 0, "timer");
    ASSERT_EQ(androidtest::nativeRender(), 3000);
    const auto drawn = director()->getRenderer()->stats().frames;
    androidtest::advanceClock(3.0);
    EXPECT_EQ(androidtest::nativeStep(), SurfaceFrames::kIdle);
    EXPECT_EQ(timer.fired, 1);
    EXPECT_EQ(director()->getRenderer()->stats().frames, drawn);
}

TEST_F(Frames, AStepThatChangedThePictureAsksForARenderWhichDrawsIt) {
    engine::Node* node = engine::Node::create();
    director()->getRunningScene()->addChild(node);
    // Draws the newly added node first, so that the timer's move is the only change the later step
    // can find.
    ASSERT_EQ(androidtest::nativeRender(), SurfaceFrames::kIdle);
    scheduler().schedule([node](float) { node->setPosition(10, 10); }, this, nullptr, 0.5f, 0, 0, "move");
    androidtest::advanceClock(0.5);
    EXPECT_EQ(androidtest::nativeStep(), SurfaceFrames::kRender);
    // Read after the step, so the one frame counted below is the render's own.
    const auto drawn = director()->getRenderer()->stats().frames;
    EXPECT_EQ(androidtest::nativeRender(), SurfaceFrames::kIdle);
    EXPECT_EQ(director()->getRenderer()->stats().frames, drawn + 1) << "the swapped buffer must hold a whole frame";
}

// The move lasts two seconds, so an unclamped hitch of five would finish it and the second render
// would have nothing left to animate. Clamped, total time grows by longestFrame only, and the
// answer stays kRender.
TEST_F(Frames, WhileSomethingMovesEveryFrameRendersAndAHitchIsClamped) {
    engine::Node* node = engine::Node::create();
    director()->getRunningScene()->addChild(node);
    node->runAction(engine::MoveBy::create(2.0f, engine::Vec2(100, 0)));
    EXPECT_EQ(androidtest::nativeRender(), SurfaceFrames::kRender);
    const double before = director()->getTotalTime();
    androidtest::advanceClock(5.0);
    EXPECT_EQ(androidtest::nativeRender(), SurfaceFrames::kRender);
    EXPECT_NEAR(director()->getTotalTime() - before, engine::FrameLoopOptions().longestFrame, 1e-6);
}

// The move is unfinished throughout, so kIdle comes from the pause and not from a lack of work.
// The clock runs on for 200 seconds in all, half of it before the step in the background and half
// after.
TEST_F(Frames, TheTimeInTheBackgroundIsNotPlayed) {
    engine::Node* node = engine::Node::create();
    director()->getRunningScene()->addChild(node);
    node->runAction(engine::MoveBy::create(2.0f, engine::Vec2(100, 0)));
    ASSERT_EQ(androidtest::nativeRender(), SurfaceFrames::kRender);
    androidtest::callNative("nativePause");
    androidtest::advanceClock(100.0);
    EXPECT_EQ(androidtest::nativeStep(), SurfaceFrames::kIdle) << "no frames in the background";
    EXPECT_FALSE(director()->isAnimating());
    const double before = director()->getTotalTime();
    androidtest::advanceClock(100.0);
    androidtest::callNative("nativeResume");
    EXPECT_EQ(androidtest::nativeRender(), SurfaceFrames::kRender);
    // The first frame after the resume adds no time at all, which is why the two doubles can be
    // compared exactly.
    EXPECT_EQ(director()->getTotalTime(), before);
}

struct Heard {
    std::vector<std::string> events;
    // Set by "began" only; later moves leave it alone.
    engine::Vec2 at;
};

// The listeners keep a reference to heard, so it must outlive every frame that may still dispatch
// input to the running scene. They are tied to that scene, so it must be running before this is
// called.
void listen(Heard& heard) {
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&heard](engine::Touch* touch, engine::Event*) {
        heard.events.push_back("began");
        heard.at = touch->getLocation();
        // True claims the touch; a one-by-one listener gets the moves and the end only of touches
        // it has claimed.
        return true;
    };
    touches->onTouchMoved = [&heard](engine::Touch*, engine::Event*) { heard.events.push_back("moved"); };
    touches->onTouchEnded = [&heard](engine::Touch*, engine::Event*) { heard.events.push_back("ended"); };
    touches->onTouchCancelled = [&heard](engine::Touch*, engine::Event*) { heard.events.push_back("cancelled"); };
    auto keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [&heard](engine::KeyCode key, engine::Event*) {
        heard.events.push_back(key == engine::KeyCode::KEY_BACK ? "back" : "key");
    };
    engine::Scene* scene = director()->getRunningScene();
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
}

// The first argument of nativeTouch is the action: 0 arrives as began, 1 as moved and 2 as ended.
// Calls only queue up until a render, and those that don't fit the one finger being followed are
// dropped.
TEST_F(Frames, TouchesArriveAtTheNextFrameInDesignPointsOneFingerAtATime) {
    Heard heard;
    listen(heard);
    androidtest::nativeTouch(0, 270, 240);
    androidtest::nativeTouch(0, 10, 10);  // a second finger: not the game's
    androidtest::nativeTouch(1, 280, 250);
    EXPECT_TRUE(heard.events.empty()) << "input runs on the render thread, at its next frame";
    androidtest::nativeRender();
    const engine::Vec2 expected = director()->getView()->frameToDesign(engine::Vec2(270, 240));
    EXPECT_FLOAT_EQ(heard.at.x, expected.x);
    EXPECT_FLOAT_EQ(heard.at.y, expected.y);
    // Guards the two checks above, which would also pass if frameToDesign returned its input. On a
    // frame and a design both 960 high, 240 from the top is 720 from the bottom.
    EXPECT_NE(expected.y, 240.0f) << "pixels from the top become design points from the bottom";

    androidtest::nativeTouch(2, 290, 260);
    androidtest::nativeTouch(1, 300, 270);  // after the end: no finger down
    androidtest::nativeTouch(0, 100, 100);
    androidtest::nativeRender();
    androidtest::callNative("nativePause");  // the finger down is cancelled with the foreground
    androidtest::nativeTouch(2, 100, 100);   // posted after the pause: stale
    androidtest::nativeRender();
    // Resuming and drawing once more gives the stale end a last chance to show up, were it merely
    // held back during the pause.
    androidtest::callNative("nativeResume");
    androidtest::nativeRender();
    // The first render brings began and moved, the second ended and the new began. The pause adds
    // cancelled, and neither the second finger, the late move nor the stale end leaves a trace.
    EXPECT_EQ(heard.events, (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
}

// The timer is due at 0.5 seconds and the touch comes at 0.9, but a single render finds both.
// Running the timer first lets the touch meet the state the game would have had by then.
TEST_F(Frames, InputAfterIdlingIsHandledAfterTheTimersThatWereDueFirst) {
    std::vector<std::string> order;
    scheduler().schedule([&](float) { order.push_back("timer"); }, this, nullptr, 0.5f, 0, 0, "timer");
    auto touches = engine::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        order.push_back("touch");
        return true;
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, director()->getRunningScene());
    ASSERT_EQ(androidtest::nativeRender(), 500);
    androidtest::advanceClock(0.9);
    androidtest::nativeTouch(0, 270, 480);
    androidtest::nativeRender();
    EXPECT_EQ(order, (std::vector<std::string>{"timer", "touch"}));
}

TEST_F(Frames, TheBackKeyReachesTheGameAndAnEndedGameFinishesTheActivity) {
    Heard heard;
    listen(heard);
    androidtest::callNative("nativeBackKey");
    // Any answer but the end will do here: the key alone must not finish the activity, as that is
    // for the game to decide.
    EXPECT_NE(androidtest::nativeRender(), SurfaceFrames::kEnd);
    EXPECT_EQ(heard.events, std::vector<std::string>{"back"});
    director()->end();
    // Both entry points must report the end, since the host may be drawing or merely stepping when
    // the game stops.
    EXPECT_EQ(androidtest::nativeRender(), SurfaceFrames::kEnd);
    EXPECT_EQ(androidtest::nativeStep(), SurfaceFrames::kEnd);
    director()->reset();  // later tests of this process find an engine that goes on
}

}  // namespace
