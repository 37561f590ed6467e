#pragma once
// A vertically scrolling view: children go into an inner container that is dragged inside the
// view's rectangle, with inertia and an elastic bounce at the ends, optionally clipped to the
// view with a scissor rectangle. The view claims touches inside itself without swallowing them,
// so buttons inside still see their touches.
#include <memory>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {

class ScrollView : public Node {
public:
    enum class Direction { NONE, VERTICAL };

    static ScrollView* create();

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    void setBounceEnabled(bool enabled) { bounce_ = enabled; }
    bool isBounceEnabled() const { return bounce_; }
    void setClippingEnabled(bool enabled);
    bool isClippingEnabled() const { return clipping_; }
    void setInertiaScrollEnabled(bool enabled) { inertia_ = enabled; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setScrollBarEnabled(bool) {}  // no scroll bar is ever drawn

    // The view's own size is its content size; the inner container may be taller.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    Size getInnerContainerSize() const;
    Node* getInnerContainer() const { return container_; }
    void addChild(Node* child, int localZOrder) override;
    using Node::addChild;
    void removeAllChildren();

    // 0 = top of the content at the top of the view, 100 = bottom at the bottom.
    void jumpToPercentVertical(float percent);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    float getScrolledPercentVertical() const;
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    bool isScrolling() const { return scrolling_; }

    void visit(RenderQueue& queue, const AffineTransform& parentTransform, bool parentDirty) override;
    void onEnter() override;
    void update(float dt) override;

protected:
    ScrollView();

private:
    float minContainerY() const;  // the most negative offset: bottom of the content in view
    void setContainerY(float y);
    bool containsWorldPoint(Vec2 world) const;
    void startMotion();

    Node* container_ = nullptr;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool clipping_ = false;
    bool inertia_ = true;
    bool touchEnabled_ = true;
    std::shared_ptr<EventListenerTouchOneByOne> listener_;

    bool dragging_ = false;
    bool scrolling_ = false;
    float velocity_ = 0;         // points per second, while coasting
    float autoTarget_ = 0;       // for scrollTo
    float autoRemaining_ = -1;   // seconds of an automatic scroll left; negative when none
    bool autoAttenuated_ = false;
};

}  // namespace engine
