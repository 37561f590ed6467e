/*
 * Scrolls content vertically by moving container_, an inner node that receives the children added
 * to the view. Its y runs from minContainerY at 0 percent to zero at 100 percent. Touch handlers
 * move it directly during a drag, and update moves it for coasting, bouncing and timed scrolls.
 * startMotion schedules update once, and update unschedules itself when nothing moves any more. A
 * touch or a jump cancels both the velocity and a timed scroll.
 */
#include "engine/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {
namespace {
constexpr float kDeceleration = 0.92f;   // velocity kept per 1/60 s while coasting
constexpr float kBounceStiffness = 12;   // per second: how fast an overshoot returns
constexpr float kDragResistance = 0.5f;  // how much of a drag past an end moves the content
}  // namespace

ScrollView* ScrollView::create() {
    auto* view = new ScrollView();
    view->autorelease();
    return view;
}

ScrollView::ScrollView() {
    container_ = Node::create();
    // The base version is named because this class's addChild puts children into the container.
    Node::addChild(container_, 0);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(false);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!touchEnabled_ || direction_ == Direction::NONE || !isVisible() || !containsWorldPoint(touch->getLocation())) {
            return false;
        }
        dragging_ = true;
        velocity_ = 0;
        autoRemaining_ = -1;
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        if (!dragging_) return;
        // Converting both points to node space makes the content follow the finger in a scaled
        // view too.
        const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
        const Vec2 current = convertToNodeSpace(touch->getLocation());
        float dy = current.y - previous.y;
        const float y = container_->getPositionY();
        // Past an end a drag of 10 moves the content by 5 with bounce, and not at all without.
        if (y + dy > 0 || y + dy < minContainerY()) dy *= bounce_ ? kDragResistance : 0;
        setContainerY(y + dy);
        // Takes the move as one sixtieth of a second: 4 units become 240 per second.
        velocity_ = dy * 60;
    };
    listener_->onTouchEnded = [this](Touch*, Event*) {
        dragging_ = false;
        if (!inertia_) velocity_ = 0;
        // Started even without inertia, because an overshoot left by the drag still has to be
        // pulled back.
        startMotion();
    };
    // This copies the handler, so it must come after onTouchEnded is set.
    listener_->onTouchCancelled = listener_->onTouchEnded;
}

void ScrollView::onEnter() {
    Node::onEnter();
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void ScrollView::setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }

void ScrollView::setClippingEnabled(bool enabled) {
    clipping_ = enabled;
    markSceneChanged();
}

// The content grows with the view but does not shrink with it, and the position returns to 0
// percent.
void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (container_) {
        const Size inner = container_->getContentSize();
        container_->setContentSize({std::max(inner.width, size.width), std::max(inner.height, size.height)});
        jumpToPercentVertical(0);
    }
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The content is never smaller than the view, so a short list sits at the top.
    container_->setContentSize({std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height)});
    jumpToPercentVertical(0);
}

Size ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

void ScrollView::addChild(Node* child, int localZOrder) { container_->addChild(child, localZOrder); }

void ScrollView::removeAllChildren() { container_->removeAllChildren(); }

// Content 1000 high in a view of 400 gives -600; content that is not taller gives 0 and cannot
// scroll.
float ScrollView::minContainerY() const { return std::min(0.0f, contentSize_.height - container_->getContentSize().height); }

void ScrollView::setContainerY(float y) { container_->setPosition(0, y); }

void ScrollView::jumpToPercentVertical(float percent) {
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    velocity_ = 0;
    autoRemaining_ = -1;
    // With a minimum of -600, 25 percent puts the container at -450.
    setContainerY(minContainerY() * (1 - p));
}

// A remaining time of zero or more is what selects the timed branch in update; -1 means no timed
// scroll.
void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    if (seconds <= 0) {
        jumpToPercentVertical(percent);
        return;
    }
    const float p = std::clamp(percent, 0.0f, 100.0f) / 100.0f;
    autoTarget_ = minContainerY() * (1 - p);
    autoRemaining_ = seconds;
    autoAttenuated_ = attenuated;
    velocity_ = 0;
    startMotion();
}

float ScrollView::getScrolledPercentVertical() const {
    const float minY = minContainerY();
    // Without room to scroll the answer is 0, which also avoids dividing by zero.
    if (minY >= 0) return 0;
    return std::clamp((1 - container_->getPositionY() / minY) * 100.0f, 0.0f, 100.0f);
}

void ScrollView::startMotion() {
    if (scrolling_) return;
    scrolling_ = true;
    scheduleUpdate();
}

void ScrollView::update(float dt) {
    if (dragging_) return;
    float y = container_->getPositionY();
    const float minY = minContainerY();
    bool moving = false;
    if (autoRemaining_ >= 0) {
        // Taking dt as a share of the time left gives constant speed: with 100 to go in 1 s, a
        // step of 0.25 s covers 25, and the next takes a third of the remaining 75, again 25. The
        // attenuated form takes 1.5 times that share, so it starts faster and slows towards the
        // end.
        const float step = autoRemaining_ <= dt ? 1.0f : dt / autoRemaining_;
        const float eased = autoAttenuated_ ? std::min(1.0f, step * 1.5f) : step;
        y += (autoTarget_ - y) * eased;
        autoRemaining_ -= dt;
        if (autoRemaining_ <= 0) {
            y = autoTarget_;
            autoRemaining_ = -1;
        }
        moving = autoRemaining_ >= 0;
    } else {
        y += velocity_ * dt;
        // The exponent makes the decay independent of the frame rate: a frame of 1/30 s keeps 0.92
        // squared, about 0.85.
        velocity_ *= std::pow(kDeceleration, dt * 60);
        if (std::abs(velocity_) < 5) velocity_ = 0;
        // Past an end: bounce back elastically, or stop at the end without bounce.
        const float limit = y > 0 ? 0 : (y < minY ? minY : y);
        if (limit != y) {
            if (bounce_) {
                velocity_ *= 0.5f;
                // The cap keeps a long frame from carrying the content past the limit.
                y += (limit - y) * std::min(1.0f, kBounceStiffness * dt);
                if (std::abs(limit - y) < 0.5f) y = limit;
            } else {
                y = limit;
                velocity_ = 0;
            }
        }
        // An overshoot keeps the motion going even at zero velocity, until y has reached the
        // limit.
        moving = velocity_ != 0 || y != limit;
    }
    setContainerY(y);
    if (!moving) {
        scrolling_ = false;
        unscheduleUpdate();
    }
}

// Tests the box around the transformed view, so a rotated view also accepts points just outside
// its corners.
bool ScrollView::containsWorldPoint(Vec2 world) const {
    const Rect box = getNodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
    return box.containsPoint(world);
}

void ScrollView::visit(RenderQueue& queue, const AffineTransform& parentTransform, bool parentDirty) {
    if (!isVisible()) return;
    if (!clipping_) {
        Node::visit(queue, parentTransform, parentDirty);
        return;
    }
    // The scissor must be queued before the children, so the world transform is worked out here
    // first. Hidden and unclipped views return earlier, which keeps each push paired with its pop.
    const AffineTransform world = parentTransform * getNodeToParentTransform();
    queue.pushScissor(world.applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height)));
    Node::visit(queue, parentTransform, parentDirty);
    queue.popScissor();
}

}  // namespace engine
