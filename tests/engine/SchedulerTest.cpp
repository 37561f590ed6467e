/*
 * Checks when the scheduler calls timers and per-frame updates, on a clock that moves only through
 * the headless runtime's step and frame. Most callbacks count or log into locals of the test,
 * which are then compared with the firings that the elapsed time allows. Several tests run on past
 * the last expected firing, to catch one too many.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Scene.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

class SchedulerTest : public ::testing::Test {
protected:
    headless::Runtime runtime{Size(480, 800)};
    Scene* scene = Scene::create();
    void SetUp() override { Director::getInstance()->runWithScene(scene); }
};

TEST_F(SchedulerTest, IntervalTimerKeepsItsOvershootAndDoesNotDrift) {
    std::vector<double> fired;
    scene->schedule([&](float) { fired.push_back(runtime.now()); }, 1.0f, "tick");
    runtime.step(3.3, 0.4);
    // Frames end at 0.4, 0.8, 1.2, ...: due at 1, 2, 3 -> fired at 1.2, 2.0, 3.2.
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_NEAR(fired[0], 1.2, 1e-6);
    // The 0.2 s overshoot of the first firing counts towards the second. A timer starting from
    // zero at 1.2 would fire only at 2.4.
    EXPECT_NEAR(fired[1], 2.0, 1e-6);
    EXPECT_NEAR(fired[2], 3.2, 1e-6);
}

TEST_F(SchedulerTest, LongFrameFiresOncePerElapsedInterval) {
    int count = 0;
    scene->schedule([&](float) { ++count; }, 0.3f, "tick");
    // One frame of 1.0 s holds three whole intervals of 0.3 s, so the callback runs three times
    // within it.
    runtime.frame(1.0);
    EXPECT_EQ(count, 3);
}

TEST_F(SchedulerTest, OnceRepeatAndDelayCounts) {
    int once = 0, repeated = 0;
    scene->scheduleOnce([&](float) { ++once; }, 0.5f, "once");
    scene->schedule([&](float) { ++repeated; }, 0.1f, 2, 1.0f, "three");
    runtime.step(0.49);
    EXPECT_EQ(once, 0);
    runtime.step(3.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(repeated, 3);  // the first firing plus two repeats
    EXPECT_FALSE(scene->isScheduled("three"));
}

TEST_F(SchedulerTest, UnscheduleFromInsideTheCallBack) {
    int count = 0;
    scene->schedule([&](float) {
        // Without this the timer would go on to about ten firings in the second; the callback
        // removes the very timer that is calling it.
        if (++count == 2) scene->unschedule("tick");
    }, 0.1f, "tick");
    runtime.step(1.0);
    EXPECT_EQ(count, 2);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    struct Probe : Node {
        // Has no initial value and update() uses it unchecked, so it must be set before the first
        // frame.
        std::vector<std::string>* log;
        std::string name;
        void update(float) override { log->push_back(name); }
    };
    std::vector<std::string> order;
    auto* late = new Probe();
    late->autorelease();
    late->log = &order;
    late->name = "late";
    auto* early = new Probe();
    early->autorelease();
    early->log = &order;
    early->name = "early";
    scene->addChild(late);
    scene->addChild(early);
    // The later priority is both added and scheduled first, so the order of arrival would give the
    // opposite result: -10 must run before 10.
    late->scheduleUpdate(10);
    early->scheduleUpdate(-10);
    // An interval of 0 is due in every frame, so the timer competes with the updates in the single
    // frame run here.
    scene->schedule([&](float) { order.push_back("timer"); }, 0.0f, "frame");
    runtime.frame();
    EXPECT_EQ(order, (std::vector<std::string>{"early", "late", "timer"}));
}

TEST_F(SchedulerTest, NothingRunsWhileTheLoopIsStopped) {
    int count = 0;
    scene->schedule([&](float) { ++count; }, 0.1f, "tick");
    Director::getInstance()->stopAnimation();
    runtime.step(1.0);
    EXPECT_EQ(count, 0);
    Director::getInstance()->startAnimation();
    // The stopped second is not made up for: 0.25 s gives two ticks, where 1.25 s would give
    // twelve.
    runtime.step(0.25);
    EXPECT_EQ(count, 2);
}

}  // namespace

namespace {
using namespace engine;

TEST(PassiveUpdateTest, RunsInEveryFrameButNeverAsksForOne) {
    headless::Runtime runtime{Size(480, 800)};
    Director* director = Director::getInstance();
    director->runWithScene(Scene::create());
    runtime.frame();
    int pumped = 0;
    // Only its address matters, as the key under which the update is registered and later removed.
    const char owner = 0;
    // The final true makes the update passive: it runs in the 30 frames of half a second, yet
    // needsFrame() stays false.
    director->getScheduler()->scheduleUpdate([&](float) { ++pumped; }, &owner, nullptr, 0, true);
    runtime.step(0.5);
    EXPECT_EQ(pumped, 30);
    EXPECT_FALSE(director->needsFrame());
    EXPECT_TRUE(director->getScheduler()->hasPassiveUpdates());
    director->getScheduler()->unscheduleUpdate(&owner);
    EXPECT_FALSE(director->getScheduler()->hasPassiveUpdates());
}

}  // namespace
