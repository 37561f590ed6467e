#include <gtest/gtest.h>

#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/headless/Runtime.h"

namespace {
using namespace engine;

// A clipping node inside a moved and scaled parent: its children are drawn between a scissor of
// its rectangle taken to world space and the scissor's end, and what follows is not clipped.
TEST(ClippingNodeTest, ChildrenAreDrawnInsideItsRectangleInWorldSpace) {
    headless::Runtime runtime{Size(540, 960)};
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2);
    scene->addChild(parent);
    ClippingNode* clip = ClippingNode::create(Rect(10, 20, 30, 40));
    clip->setPosition(5, 5);
    parent->addChild(clip);
    clip->addChild(LayerColor::create({255, 0, 0, 255}, 80, 80));
    parent->addChild(LayerColor::create({0, 255, 0, 255}, 8, 8));
    runtime.frame();

    RenderQueue queue;
    Director::getInstance()->buildFrame(queue);
    const auto& commands = queue.commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, RenderCommand::Kind::PUSH_SCISSOR);
    EXPECT_EQ(commands[0].scissor, Rect(130, 250, 60, 80));
    EXPECT_EQ(commands[1].kind, RenderCommand::Kind::QUADS);
    EXPECT_EQ(commands[2].kind, RenderCommand::Kind::POP_SCISSOR);
    EXPECT_EQ(commands[3].kind, RenderCommand::Kind::QUADS);

    clip->setVisible(false);
    Director::getInstance()->buildFrame(queue);
    EXPECT_EQ(queue.commands().size(), 1u) << "a hidden clipping node pushes no scissor";
}

}  // namespace
