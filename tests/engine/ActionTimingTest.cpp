/*
 * Runs actions on a node in a running scene and checks when they fire and what they leave on the
 * node. The fixture attaches one node to the scene; a test starts actions on it, moves time on
 * with runtime.step and reads the node back. Expected values follow from the seconds stepped, so
 * the step lengths are chosen to land before, between or after the actions' ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

class ActionTimingTest : public ::testing::Test {
protected:
    headless::Runtime runtime{Size(480, 800)};
    Scene* scene = nullptr;
    Node* node = nullptr;

    void SetUp() override {
        scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        Director::getInstance()->runWithScene(scene);
    }
};

// A chain of 0.3 s steps keeps its spacing whatever the frame length, within one frame.
TEST_F(ActionTimingTest, SequenceOfDelaysFiresAtMultiplesOfItsStep) {
    for (const double frameDt : {1.0 / 60, 1.0 / 30, 0.07, 0.25}) {
        std::vector<double> fired;
        auto mark = [&] { fired.push_back(runtime.now()); };
        // The clock runs on from one frame length to the next, so due times count from here.
        const double start = runtime.now();
        node->runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create(mark), DelayTime::create(0.3f),
                                          CallFunc::create(mark), DelayTime::create(0.3f), CallFunc::create(mark)}));
        // Long enough for the 0.9 s chain plus a late frame. With 0.25 s frames the marks fall at
        // 0.5, 0.75 and 1.0. If each delay began at the frame that ended the last one, they would
        // fall at 0.5, 1.0 and 1.5, and the third would be missed.
        runtime.step(1.2, frameDt);
        ASSERT_EQ(fired.size(), 3u) << "frame " << frameDt;
        for (int i = 0; i < 3; ++i) {
            const double due = start + 0.3 * (i + 1);
            EXPECT_GE(fired[i], due - 1e-6) << "frame " << frameDt;
            EXPECT_LT(fired[i], due + frameDt + 1e-6) << "frame " << frameDt;
        }
    }
}

TEST_F(ActionTimingTest, PropertyActionsReachTheirEndValues) {
    node->setPosition(10, 10);
    node->runAction(Spawn::create({MoveTo::create(0.5f, Vec2(110, 60)), ScaleTo::create(0.2f, 2.0f, 3.0f),
                                   FadeTo::create(0.4f, 10), TintTo::create(0.3f, 0, 140, 15)}));
    // Past the 0.2 s scale but halfway through the 0.5 s move: one member has ended while the
    // others still run.
    runtime.step(0.25);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    EXPECT_GT(node->getPositionX(), 10.0f);
    EXPECT_LT(node->getPositionX(), 110.0f);
    runtime.step(0.3);
    EXPECT_EQ(node->getPosition(), Vec2(110, 60));
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);
    EXPECT_EQ(node->getOpacity(), 10);
    EXPECT_EQ(node->getColor(), Color3B(0, 140, 15));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTimingTest, BezierEndsAtItsEndPointAndPassesNearTheControls) {
    node->setPosition(100, 100);
    // Halfway along the curve x is (100 + 3*80 + 3*80 + 300) / 8 = 110, where a straight move
    // would be at 200.
    node->runAction(BezierTo::create(0.5f, {{80, 100}, {80, 900}, {300, 900}}));
    runtime.step(0.25);
    EXPECT_LT(node->getPositionX(), 200.0f);  // pulled left by the controls first
    runtime.step(0.3);
    EXPECT_EQ(node->getPosition(), Vec2(300, 900));
}

TEST_F(ActionTimingTest, StopByTagStopsOnlyThatAction) {
    auto* grow = ScaleTo::create(1.0f, 2.0f);
    grow->setTag(1000);
    node->runAction(grow);
    auto* move = MoveBy::create(1.0f, Vec2(100, 0));
    move->setTag(1001);
    node->runAction(move);
    runtime.step(0.5);
    node->stopActionByTag(1000);
    const float scaleWhenStopped = node->getScale();
    // 1.1 s in total, so the move ends while the scale stays where the stop left it.
    runtime.step(0.6);
    EXPECT_FLOAT_EQ(node->getScale(), scaleWhenStopped);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_EQ(node->getActionByTag(1000), nullptr);
}

TEST_F(ActionTimingTest, CallBackThatStopsItsOwnSequenceEndsIt) {
    int after = 0;
    // Both calls are instant and would otherwise run in the same step, so the sequence has to
    // notice its own removal before it goes on to the next member.
    node->runAction(Sequence::create({CallFunc::create([&] { node->stopAllActions(); }),
                                      CallFunc::create([&] { ++after; })}));
    runtime.step(0.1);
    EXPECT_EQ(after, 0);
}

TEST_F(ActionTimingTest, RepeatForeverKeepsLoopingWithoutDrift) {
    int count = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++count; })})));
    // The tenth call is due at 5.0 s; the extra 0.01 s keeps rounding from hiding it. Restarting
    // each loop at a frame boundary would stretch it to 8 * 0.07 = 0.56 s and give only 8 calls.
    runtime.step(5.01, 0.07);
    EXPECT_EQ(count, 10);
}

TEST_F(ActionTimingTest, ActionsPauseWhileTheNodeIsOffTheRunningScene) {
    auto* detached = Node::create();
    // No parent holds the node during the first step, so the test keeps its own reference until
    // the end.
    detached->retain();
    detached->runAction(MoveTo::create(0.5f, Vec2(50, 0)));
    runtime.step(1.0);
    EXPECT_EQ(detached->getPositionX(), 0.0f);
    scene->addChild(detached);
    runtime.step(1.0);
    EXPECT_EQ(detached->getPositionX(), 50.0f);
    detached->release();
}

}  // namespace
