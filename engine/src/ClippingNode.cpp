/*
 * Restricts the drawing of a node and its subtree to a rectangle by bracketing the usual visit
 * with a scissor.
 */
#include "engine/ClippingNode.h"

#include "engine/Renderer.h"

namespace engine {

ClippingNode* ClippingNode::create(const Rect& clip) {
    auto* node = new ClippingNode();
    node->autorelease();
    node->clip_ = clip;
    return node;
}

void ClippingNode::setClippingRect(const Rect& clip) {
    clip_ = clip;
    markSceneChanged();
}

void ClippingNode::visit(RenderQueue& queue, const AffineTransform& parentTransform, bool parentDirty) {
    if (!isVisible()) return;
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    // clip_ is in local coordinates, hence the transform; each push needs its matching pop.
    queue.pushScissor(world.applyToRect(clip_));
    Node::visit(queue, parentTransform, parentDirty);
    queue.popScissor();
}

}  // namespace engine
