/*
 * Turns the director's visible area into rectangles for layout code. visibleRect reads that area
 * in world coordinates, and a node's transform then carries a rectangle into or out of the node's
 * own space. Nothing is cached, so an answer holds only until the node, an ancestor or the view
 * changes.
 */
#include "widgets/ScreenSpace.h"

#include <algorithm>

#include "engine/Director.h"

namespace screenspace {
namespace {
constexpr float kWidestColumnAspect = 0.75f;
}  // namespace

engine::Rect visibleRect() {
    const engine::Director* director = engine::Director::getInstance();
    return {director->getVisibleOrigin(), director->getVisibleSize()};
}

engine::Rect visibleRectIn(const engine::Node* node) {
    if (!node) return visibleRect();
    return node->getWorldToNodeTransform().applyToRect(visibleRect());
}

engine::Vec2 centreIn(const engine::Node* node) {
    const engine::Rect screen = visibleRectIn(node);
    return {screen.getMidX(), screen.getMidY()};
}

engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(engine::Rect(0, 0, size.width, size.height));
}

engine::Rect drawnBox(const engine::Node* node) {
    engine::Rect box = worldBox(node);
    for (const engine::Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        const engine::Rect below = drawnBox(child);
        // A box with neither width nor height is a mere point, and merging it would stretch the
        // result to that point.
        if (below.size.width <= 0 && below.size.height <= 0) continue;
        // For the same reason a node without a size of its own takes over the child's box.
        if (box.size.width <= 0 && box.size.height <= 0) {
            box = below;
            continue;
        }
        const float left = std::min(box.getMinX(), below.getMinX()), bottom = std::min(box.getMinY(), below.getMinY());
        const float right = std::max(box.getMaxX(), below.getMaxX()), top = std::max(box.getMaxY(), below.getMaxY());
        box = engine::Rect(left, bottom, right - left, top - bottom);
    }
    return box;
}

engine::Rect contentColumn() {
    const engine::Rect screen = visibleRect();
    // With the origin at 0, a 1600 x 900 screen gives min(1600, 675) = 675, starting at x = 800 -
    // 337.5 = 462.5; 540 x 960 gives min(540, 720) = 540, the full width.
    const float width = std::min(screen.size.width, screen.size.height * kWidestColumnAspect);
    return {screen.getMidX() - width / 2, screen.getMinY(), width, screen.size.height};
}

}  // namespace screenspace
