// The host-neutral frame loop, driven by a virtual host clock: which calls run a frame, how long
// each frame is, what it says about drawing and about when the next frame is due.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Application.h"
#include "engine/FrameLoop.h"
#include "engine/Scene.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

constexpr double kNever = FrameResult::kNever;

// Stops the director in the background, as a game does.
class RecordingApp final : public Application {
public:
    bool launch() override { return true; }
    void enterBackground() override {
        calls.push_back("background");
        Director::getInstance()->stopAnimation();
    }
    void enterForeground() override {
        calls.push_back("foreground");
        Director::getInstance()->startAnimation();
    }
    std::vector<std::string> calls;
};

class FrameLoopTest : public ::testing::Test {
protected:
    headless::Runtime runtime{Size(320, 480)};
    Scene* scene = Scene::create();
    Node* node = Node::create();
    FrameLoop loop;
    std::vector<double> frameLengths;

    void SetUp() override {
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->setFrameObserver([this](float dt) { frameLengths.push_back(dt); });
    }
    void TearDown() override { Director::getInstance()->setFrameObserver(nullptr); }

    // The first frame at `now` (it draws the new scene); the screen is idle afterwards.
    FrameResult settle(double now) {
        const FrameResult first = loop.frame(now);
        frameLengths.clear();
        return first;
    }
    std::uint64_t draws() { return runtime.renderer().stats().frames; }
};

TEST_F(FrameLoopTest, AnIdleScreenRunsNoFrameAndDrawsNothingUntilInput) {
    const FrameResult first = settle(10.0);
    EXPECT_TRUE(first.ran);
    EXPECT_TRUE(first.drew);
    EXPECT_FALSE(first.animating);
    EXPECT_EQ(first.nextFrameAt, kNever);
    const std::uint64_t drawn = draws();
    for (double now : {10.016, 11.0, 60.0}) {
        const FrameResult idle = loop.frame(now);
        EXPECT_FALSE(idle.ran) << now;
        EXPECT_FALSE(idle.drew) << now;
        EXPECT_EQ(idle.nextFrameAt, kNever) << now;
    }
    EXPECT_EQ(draws(), drawn);
    EXPECT_TRUE(frameLengths.empty());

    // Input that changes nothing runs a frame but draws nothing.
    loop.beforeInput(61.0);
    const FrameResult afterInput = loop.frame(61.0);
    EXPECT_TRUE(afterInput.ran);
    EXPECT_FALSE(afterInput.drew);
    EXPECT_EQ(draws(), drawn);
}

TEST_F(FrameLoopTest, FramesWhileAnimatingAreClampedAndPacedByThePeriod) {
    settle(0.0);
    node->runAction(MoveBy::create(10.0f, Vec2(100, 0)));
    struct Case {
        double now, expectedDt;
    };
    // A steady frame, then a 2 s hitch (a debugger stop) that is played as a quarter second.
    for (const Case& c : {Case{0.016, 0.016}, Case{2.016, 0.25}, Case{2.032, 0.016}}) {
        const FrameResult result = loop.frame(c.now);
        EXPECT_TRUE(result.ran) << c.now;
        EXPECT_TRUE(result.drew) << c.now;
        EXPECT_TRUE(result.animating) << c.now;
        EXPECT_NEAR(result.nextFrameAt, c.now + 1.0 / 60.0, 1e-9) << c.now;
        ASSERT_FALSE(frameLengths.empty());
        EXPECT_NEAR(frameLengths.back(), c.expectedDt, 1e-6) << c.now;
    }
    // A host paced by vsync may call a little before nextFrameAt; the frame still runs.
    EXPECT_TRUE(loop.frame(2.0479).ran);
}

TEST_F(FrameLoopTest, IdleLoopIsDueAtTheNextTimerAndThatFrameSeesTheWholeWait) {
    settle(100.0);
    int fired = 0;
    node->scheduleOnce([&](float) { ++fired; }, 3.0f, "later");
    const FrameResult scheduled = loop.frame(100.0);
    EXPECT_FALSE(scheduled.animating);
    EXPECT_NEAR(scheduled.nextFrameAt, 103.0, 1e-6);

    // Woken early: nothing is due yet, and the wake time stands.
    const FrameResult early = loop.frame(102.0);
    EXPECT_FALSE(early.ran);
    EXPECT_NEAR(early.nextFrameAt, 103.0, 1e-6);

    const FrameResult due = loop.frame(103.0);
    EXPECT_TRUE(due.ran);
    EXPECT_EQ(fired, 1);
    ASSERT_FALSE(frameLengths.empty());
    EXPECT_NEAR(frameLengths.back(), 3.0, 1e-6);  // not clamped to a quarter second
    EXPECT_EQ(due.nextFrameAt, kNever);
}

TEST_F(FrameLoopTest, PassivePumpsWakeAnIdleLoopAFewTimesASecondWithoutDrawing) {
    int pumped = 0;
    Director::getInstance()->getScheduler()->scheduleUpdate([&](float) { ++pumped; }, this, nullptr, 0, true);
    settle(0.0);
    const std::uint64_t drawn = draws();
    const FrameResult idle = loop.frame(0.05);
    EXPECT_FALSE(idle.ran);
    EXPECT_NEAR(idle.nextFrameAt, 0.1, 1e-9);
    const FrameResult pump = loop.frame(0.1);
    EXPECT_TRUE(pump.ran);
    EXPECT_FALSE(pump.drew);
    EXPECT_FALSE(pump.animating);
    EXPECT_NEAR(pump.nextFrameAt, 0.2, 1e-9);
    EXPECT_EQ(pumped, 2);  // the first frame and the pump's
    EXPECT_EQ(draws(), drawn);
    Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

TEST_F(FrameLoopTest, InputAfterAnIdleWaitIsSeenOnlyOnceTheTimersHaveCaughtUp) {
    settle(0.0);
    std::vector<std::string> order;
    node->scheduleOnce([&](float) {
        order.push_back("timer");
        node->setPositionX(50);
    }, 3.0f, "hint");
    loop.frame(0.0);
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        order.push_back("touch");
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);

    // The host overslept the timer (due at 3 s) and is woken by a touch at 5 s.
    loop.beforeInput(5.0);
    runtime.touchBegan(Vec2(10, 10));
    ASSERT_EQ(order, (std::vector<std::string>{"timer", "touch"}));
    ASSERT_EQ(frameLengths.size(), 1u);
    EXPECT_NEAR(frameLengths[0], 5.0, 1e-6);
    // Further input of the same burst runs no more frames of its own.
    loop.beforeInput(5.001);
    EXPECT_EQ(frameLengths.size(), 1u);

    // The frame that follows handles the touch at once, and presents what the timer drew.
    const FrameResult next = loop.frame(5.002);
    EXPECT_TRUE(next.ran);
    EXPECT_TRUE(next.drew);
    EXPECT_NEAR(frameLengths.back(), 0.002, 1e-6);
}

TEST_F(FrameLoopTest, InputWithNoTimerDueRunsOneFrameThatGetsTheWholeWait) {
    settle(0.0);
    node->scheduleOnce([](float) {}, 30.0f, "far");
    loop.frame(0.0);
    loop.beforeInput(4.0);
    EXPECT_TRUE(frameLengths.empty());
    EXPECT_TRUE(loop.frame(4.0).ran);
    ASSERT_EQ(frameLengths.size(), 1u);
    EXPECT_NEAR(frameLengths[0], 4.0, 1e-6);
}

TEST_F(FrameLoopTest, RedrawDrawsAnUnchangedScreenOnce) {
    settle(0.0);
    const std::uint64_t drawn = draws();
    loop.redraw();
    const FrameResult redrawn = loop.frame(1.0);
    EXPECT_TRUE(redrawn.drew);
    EXPECT_EQ(draws(), drawn + 1);
    EXPECT_FALSE(loop.frame(2.0).ran);
}

TEST_F(FrameLoopTest, ALostContextIsRebuiltByTheRendererAndTheScreenDrawnAgain) {
    struct Counting final : Renderer {
        void render(const RenderQueue&, const FrameInfo&) override { ++counts.frames; }
        const RenderStats& stats() const override { return counts; }
        void contextLost() override { ++lost; }
        RenderStats counts;
        int lost = 0;
    };
    auto owned = std::make_unique<Counting>();
    Counting& renderer = *owned;
    Director::getInstance()->setRenderer(std::move(owned));
    settle(0.0);
    loop.contextLost();
    EXPECT_EQ(renderer.lost, 1);
    const FrameResult after = loop.frame(5.0);
    EXPECT_TRUE(after.drew);
    EXPECT_EQ(renderer.counts.frames, 2u);
}

TEST_F(FrameLoopTest, TimeInTheBackgroundOrWhileStoppedIsNotPlayed) {
    RecordingApp app;
    settle(0.0);
    node->runAction(MoveBy::create(100.0f, Vec2(100, 0)));
    loop.frame(0.016);
    loop.enterBackground();
    loop.enterBackground();  // a second notice changes nothing
    for (double now : {1.0, 50.0}) {
        const FrameResult away = loop.frame(now);
        EXPECT_FALSE(away.ran) << now;
        EXPECT_FALSE(away.drew) << now;
        EXPECT_EQ(away.nextFrameAt, kNever) << now;
    }
    loop.beforeInput(60.0);  // input in the background runs no frame either
    EXPECT_EQ(frameLengths.size(), 1u);

    loop.enterForeground(100.0);
    const FrameResult back = loop.frame(100.016);
    EXPECT_TRUE(back.ran);
    EXPECT_TRUE(back.drew);
    EXPECT_NEAR(frameLengths.back(), 0.016, 1e-6);
    EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground"}));

    // The game stopping the director on its own: no frames, and the pause is not played either.
    Director::getInstance()->stopAnimation();
    EXPECT_FALSE(loop.frame(101.0).ran);
    Director::getInstance()->startAnimation();
    loop.frame(200.0);
    EXPECT_NEAR(frameLengths.back(), 0.0, 1e-9);
    loop.frame(200.016);
    EXPECT_NEAR(frameLengths.back(), 0.016, 1e-6);
}

TEST_F(FrameLoopTest, EndedWhenTheDirectorIsAskedToEnd) {
    settle(0.0);
    EXPECT_FALSE(loop.isEnded());
    Director::getInstance()->end();
    EXPECT_TRUE(loop.isEnded());
}

}  // namespace
