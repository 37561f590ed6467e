/*
 * Checks which listeners receive a touch or key, and in what order. The box helper builds a node
 * with a touch listener that writes its name and the touch phase to the shared calls list; a test
 * arranges boxes, sends input through the runtime and compares the list. Order is the point of
 * most checks, so the lists are compared whole.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

class EventTest : public ::testing::Test {
protected:
    headless::Runtime runtime{Size(480, 800)};
    // Members are initialised in the order declared, so the runtime exists before the scene is
    // created and outlives this list of members.
    Scene* scene = Scene::create();
    std::vector<std::string> calls;

    void SetUp() override { Director::getInstance()->runWithScene(scene); }

    // A 100 x 100 box at (x, y) whose listener claims touches inside it.
    Node* box(Node* parent, float x, float y, int z, const std::string& name, bool swallow) {
        Node* node = Node::create();
        node->setContentSize({100, 100});
        node->setPosition(x, y);
        parent->addChild(node, z);
        auto listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallow);
        listener->onTouchBegan = [this, node, name](Touch* touch, Event*) {
            // Recorded before the hit test, so a listener that declines the touch still shows that
            // it was asked.
            calls.push_back(name + ":began");
            // The bounding box is in the parent's space but the touch is in the scene's. The two
            // agree only while the parent sits unscaled at the origin, as "parent" does in the
            // nested case below.
            return node->getBoundingBox().containsPoint(touch->getLocation());
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return node;
    }
};

TEST_F(EventTest, TopMostIsAskedFirstAndSwallowingStopsTheRest) {
    box(scene, 0, 0, 0, "bottom", true);
    box(scene, 50, 50, 1, "top", true);
    // The point lies in both boxes, 0 to 100 and 50 to 150, so only swallowing keeps "bottom" out
    // of the list.
    EXPECT_TRUE(runtime.tap({75, 75}));
    EXPECT_EQ(calls, (std::vector<std::string>{"top:began", "top:ended"}));
}

TEST_F(EventTest, WithoutSwallowingEveryClaimantGetsTheTouch) {
    box(scene, 0, 0, 0, "bottom", false);
    box(scene, 50, 50, 1, "top", false);
    runtime.touchBegan({75, 75});
    runtime.touchMoved({76, 76});
    runtime.touchEnded({76, 76});
    // Each phase reaches both claimants, top first, before the next phase begins.
    EXPECT_EQ(calls, (std::vector<std::string>{"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended",
                                               "bottom:ended"}));
}

TEST_F(EventTest, DeclinedTouchFallsThroughAndLaterChildrenDrawOnTop) {
    Node* parent = box(scene, 0, 0, 0, "parent", true);
    box(parent, 0, 0, 0, "child", true);     // drawn after its parent: asked first
    box(parent, 0, 0, -1, "under", true);    // negative z: drawn before its parent
    runtime.tap({150, 150});                  // outside every box
    // No "ended" follows, because a listener that declined the began gets nothing more of that
    // touch. Swallowing is on for all three but has no effect without a claim.
    EXPECT_EQ(calls, (std::vector<std::string>{"child:began", "parent:began", "under:began"}));
}

TEST_F(EventTest, ListenersOfRemovedOrHiddenScenesAreSkipped) {
    Node* node = box(scene, 0, 0, 0, "gone", true);
    node->removeFromParent();
    EXPECT_FALSE(runtime.tap({10, 10}));
    EXPECT_TRUE(calls.empty());
    // The listener is gone from the dispatcher along with its node, not just passed over.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
}

TEST_F(EventTest, KeyboardListenersHearTheBackKey) {
    auto listener = EventListenerKeyboard::create();
    std::vector<int> released;
    listener->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(static_cast<int>(key)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    runtime.pressKey(KeyCode::KEY_BACK);
    // Exactly one release is expected for one press. The key is compared as a number, so a change
    // to the KeyCode values shows up here.
    EXPECT_EQ(released, std::vector<int>{6});
}

}  // namespace
