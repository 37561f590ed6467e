/*
 * Checks the life of nodes and scenes, their geometry, opacity and draw order, with a headless
 * runtime that advances frames only when a test asks. The fixture puts one scene on the Director,
 * and the tests hang nodes on it. Scene changes are only requested by a call and take hold during
 * a later frame, so a test must run a frame before it looks at the result. Deletion is seen
 * through a static counter that the fixture sets back to zero before each test.
 */
#include <gtest/gtest.h>

#include "engine/Action.h"
#include "engine/Scene.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

// Counts destructions so tests can see when a node really goes.
struct Tracked : Node {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    static Tracked* make() {
        auto* node = new Tracked();
        // Gives the node over to the frame: if no parent holds it, it is deleted when the frame
        // ends.
        node->autorelease();
        return node;
    }
};
int Tracked::alive = 0;

class NodeTest : public ::testing::Test {
protected:
    // Members are initialised in the order of declaration, so the runtime is there before
    // Scene::create() runs. Keep it first.
    headless::Runtime runtime{Size(480, 800)};
    Scene* scene = Scene::create();
    void SetUp() override {
        Tracked::alive = 0;
        Director::getInstance()->runWithScene(scene);
    }
};

TEST_F(NodeTest, RemovedNodeLivesUntilTheEndOfTheFrameAndTakesItsActionsAlong) {
    Tracked* node = Tracked::make();
    scene->addChild(node);
    runtime.frame();
    bool ranAfterRemoval = false;
    // The removal comes at 0.1 s, and the last step of the sequence is reached only if the
    // sequence outlives its node.
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] {
        node->removeFromParent();
        // Still valid inside the call-back that removed it.
        node->setPosition(1, 1);
        ranAfterRemoval = true;
    }), CallFunc::create([] { FAIL() << "a removed node's sequence went on"; })}));
    // Due at 0.2 s, after the removal at 0.1 s, so it must be dropped together with the node.
    node->schedule([](float) { FAIL() << "a removed node's timer fired"; }, 0.2f, "late");
    runtime.step(0.1 + 1.0 / 60);
    EXPECT_TRUE(ranAfterRemoval);
    EXPECT_EQ(Tracked::alive, 0);
    // Runs on well past 0.2 s, so that a surviving timer or sequence would have the time to reach
    // its FAIL().
    runtime.step(0.5);
}

TEST_F(NodeTest, UnparentedNodesAreFreedAtTheEndOfTheFrame) {
    Tracked::make();
    EXPECT_EQ(Tracked::alive, 1);
    runtime.frame();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(NodeTest, SpaceConversionsAndBoundingBox) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    scene->addChild(parent);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    parent->addChild(child);
    // The anchor lies at (5, 10) inside the 10 x 20 box and is placed at (10, 10), so the lower
    // corner is at (5, 0).
    EXPECT_EQ(child->getBoundingBox(), Rect(5, 0, 10, 20));
    // The child's origin is (5, 0) in the parent; doubled and moved by (100, 200) it is (110,
    // 200).
    EXPECT_EQ(child->convertToWorldSpace({0, 0}), Vec2(110, 200));
    const Vec2 back = child->convertToNodeSpace({110, 200});
    EXPECT_NEAR(back.x, 0, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);

    child->setRotation(90);  // clockwise: the node's +x axis points down in the parent
    // The point lies one unit along +x from the anchor (5, 10). The quarter turn makes that one
    // unit down, from (10, 10) to (10, 9).
    const Vec2 p = child->getNodeToParentTransform().apply({5 + 1, 10});
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 9, 1e-4);
}

TEST_F(NodeTest, OpacityIsNotCascadedUnlessAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(100);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(102);
    EXPECT_EQ(child->getDisplayedOpacity(), 102);
}

TEST_F(NodeTest, DrawOrderFollowsZThenArrival) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 2);
    scene->addChild(b, 1);
    scene->addChild(c, 1);
    // No frame runs in this test, so the sort is asked for directly. The node added first has z 2
    // and goes last; the two with z 1 keep their order of arrival.
    scene->sortAllChildren();
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, c, a}));
}

TEST_F(NodeTest, ReplaceSceneCleansTheOldSceneUpAtTheNextFrame) {
    Tracked* old = Tracked::make();
    scene->addChild(old);
    Scene* next = Scene::create();
    Director::getInstance()->replaceScene(next);
    // The replacement is still pending here; the one frame below both swaps the scenes and frees
    // the old scene's child.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    runtime.frame();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(NodeTest, PushPausesTheSceneBelowAndPopResumesIt) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    Director::getInstance()->pushScene(Scene::create());
    runtime.step(1.0);
    // Ten ticks would be due in this second if the scene still ran. One is allowed for the frames
    // around the switch.
    EXPECT_LE(ticks, 1);
    const int whilePushed = ticks;
    Director::getInstance()->popScene();
    runtime.step(1.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
    // Ten ticks are due again in this second; nine are enough, as the switch back may cost one.
    EXPECT_GE(ticks, whilePushed + 9);
}

TEST_F(NodeTest, ReplacingTheStackEndsEveryScene) {
    Tracked* bottom = Tracked::make();
    scene->addChild(bottom);
    Scene* pushed = Scene::create();
    Tracked* top = Tracked::make();
    pushed->addChild(top);
    Director::getInstance()->pushScene(pushed);
    runtime.frame();
    // Makes sure that two scenes really are stacked, or the size of 1 below would prove little.
    ASSERT_EQ(Director::getInstance()->getSceneStackSize(), 2u);
    Scene* only = Scene::create();
    Director::getInstance()->replaceSceneStack(TransitionFlipX::create(0.5f, only));
    // Outlasts the 0.5 s transition, after which the incoming scene itself is the running one, not
    // its transition.
    runtime.step(0.6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), only);
    EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u);
    EXPECT_EQ(Tracked::alive, 0) << "both scenes below are gone";
}

TEST_F(NodeTest, TransitionEndsWithTheIncomingSceneRunningAndBlocksInputMeanwhile) {
    Scene* next = Scene::create();
    Director::getInstance()->replaceScene(TransitionFlipX::create(0.5f, next));
    runtime.frame();
    auto listener = EventListenerTouchOneByOne::create();
    // Claims every touch that arrives, so the result of the tap tells whether the touch got
    // through to the incoming scene.
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, next);
    EXPECT_FALSE(runtime.tap({10, 10}));
    runtime.step(0.6);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_TRUE(runtime.tap({10, 10}));
}

}  // namespace
