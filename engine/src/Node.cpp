/*
 * Implements the scene tree: geometry, inherited colour and opacity, ownership of children, and a
 * node's life in a running scene. A parent holds one reference to each child, and the child points
 * back without owning. Geometry setters store values and raise dirty flags; visit() later
 * refreshes the world transforms, sorts the children and draws. Colour and opacity are instead
 * pushed down the tree as soon as they change. Actions, schedules and listeners live in the
 * Director's managers under the node's pointer, and cleanup() removes them.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace engine {
namespace {
// One counter serves all parents. Later additions get larger numbers, which keeps siblings of
// equal z in the order they were added.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}
Director& director() { return *Director::getInstance(); }
}  // namespace

Node* Node::create() {
    auto* node = new Node();
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // Children are released, not destroyed: a child retained elsewhere outlives its parent.
    for (Node* child : children_) {
        // The link is cut before the release, so a child that lives on does not point to a
        // destroyed parent.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // The list is empty by now, so this reaches only the node's own actions, schedules and
    // listeners; children that live on keep theirs.
    cleanup();
}

void Node::markSceneChanged() { director().markSceneChanged(); }

// One flag covers the cached local transform, the other the world transform. Descendants are not
// flagged here: visit() passes the change down to them.
void Node::markTransformDirty() {
    transformDirty_ = true;
    worldTransformDirty_ = true;
    markSceneChanged();
}

// [SECTION] Geometry

void Node::setPosition(const Vec2& position) {
    if (position_ == position) return;
    position_ = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchorPoint_ == anchor) return;
    anchorPoint_ = anchor;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (contentSize_ == size) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX_ == scaleX && scaleY_ == scaleY) return;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, scaleY_); }
void Node::setScaleY(float scaleY) { setScale(scaleX_, scaleY); }

// Sine and cosine are kept so that rebuilding the transform needs no trigonometry. With y upwards,
// 90 degrees gives cosine 0 and sine -1, which takes (1, 0) to (0, -1).
void Node::setRotation(float degrees) {
    if (rotation_ == degrees) return;
    rotation_ = degrees;
    const float radians = -degrees * 3.14159265358979f / 180.0f;  // clockwise
    rotationCos_ = std::cos(radians);
    rotationSin_ = std::sin(radians);
    markTransformDirty();
}

void Node::setVisible(bool visible) {
    if (visible_ == visible) return;
    visible_ = visible;
    markSceneChanged();
}

// The result is cached, so this const method writes to the node on the first call after a change.
AffineTransform Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    const Vec2 anchor = getAnchorPointInPoints();
    const float c = rotationCos_, s = rotationSin_;
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // The translation puts the anchor exactly on position_. Unrotated at scale 2, with anchor (50,
    // 20) and position (100, 100), tx is 0 and ty is 60.
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    transform_ = t;
    transformDirty_ = false;
    return transform_;
}

// Multiplies up through the parents instead of returning worldTransform_, which is refreshed only
// in visit() and may lag behind a change made since.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform() * t;
    return t;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// [SECTION] Colour and opacity

void Node::setColor(const Color3B& color) {
    color_ = color;
    // A missing parent, or one that does not cascade, counts as white, which leaves the node's
    // colour as it is.
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white());
    markSceneChanged();
}

void Node::setOpacity(std::uint8_t opacity) {
    opacity_ = opacity;
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
    markSceneChanged();
}

// The node's own displayed value does not depend on this switch; the call is made for its
// recursion, which hands the children either that value or 255.
void Node::setCascadeOpacityEnabled(bool enabled) {
    cascadeOpacity_ = enabled;
    updateDisplayedOpacity(parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
    cascadeColor_ = enabled;
    updateDisplayedColor(parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::white());
}

void Node::updateDisplayedOpacity(std::uint8_t parentOpacity) {
    // 255 stands for one and the division rounds down: 200 under a parent of 127 shows as 99.
    displayedOpacity_ = static_cast<std::uint8_t>(opacity_ * parentOpacity / 255);
    for (Node* child : children_) {
        // Children are updated with cascading off too, since they must return to their own opacity
        // once it is switched off.
        child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    }
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = {static_cast<std::uint8_t>(color_.r * parentColor.r / 255),
                       static_cast<std::uint8_t>(color_.g * parentColor.g / 255),
                       static_cast<std::uint8_t>(color_.b * parentColor.b / 255)};
    for (Node* child : children_) {
        child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    }
}

// [SECTION] Children

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder) {
    assert(child && "Argument must be non-null");
    assert(child->parent_ == nullptr && "Child already added to a parent");
    // Asserts are gone in builds with NDEBUG; there, a null child, one that already has a parent,
    // or the node itself is ignored.
    if (!child || child->parent_ || child == this) return;
    child->retain();
    insertChild(child, localZOrder);
    // The child takes on the parent's opacity and colour before onEnter(), so its call-back sees
    // the final values. Under a parent that is not running, onEnter() waits until the parent
    // enters.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayedOpacity_ : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayedColor_ : Color3B::white());
    if (running_) child->onEnter();
    markSceneChanged();
}

void Node::insertChild(Node* child, int z) {
    child->parent_ = this;
    // Any cached world transform belongs to an earlier place in the tree; the flag makes the next
    // visit() combine it with this parent.
    child->worldTransformDirty_ = true;
    child->localZOrder_ = z;
    child->orderOfArrival_ = nextOrderOfArrival();
    children_.push_back(child);
    reorderChildDirty_ = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

// The child must be in children_, as the result of the search is erased without a check. onExit()
// and cleanup() run first, while the parent link still holds.
void Node::detachChild(Node* child, bool cleanup) {
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), child));
    markSceneChanged();
    // Hand our reference to the pool: the node survives the call-back that removed it.
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Children go from the back, where erasing shifts nothing, and the list is read afresh for each
// one.
void Node::removeAllChildren() {
    while (!children_.empty()) detachChild(children_.back(), true);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// With cleanup false, the node keeps its actions, schedules and listeners, for instance to be
// added elsewhere.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// With duplicate tags the first in the current order of children_ wins, and sorting can change
// that order.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

// The order of arrival stays as it was: among siblings of the new z, the node is placed by when it
// was added, not by this call.
void Node::setLocalZOrder(int z) {
    if (localZOrder_ == z) return;
    localZOrder_ = z;
    if (parent_) parent_->reorderChildDirty_ = true;
    markSceneChanged();
}

// Sorting waits until a visit, so many additions or z changes cost one sort. Lower z comes first,
// which visit() relies on.
void Node::sortAllChildren() {
    if (!reorderChildDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                                  : a->orderOfArrival_ < b->orderOfArrival_;
    });
    reorderChildDirty_ = false;
}

// The result is null when the topmost node is not a Scene, as in a detached subtree.
Scene* Node::getScene() const {
    const Node* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

// [SECTION] Life in the running scene

void Node::onEnter() {
    running_ = true;
    // Index loop: onEnter of a child may add children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnter();
}

void Node::onExit() {
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExit();
}

// Covers the whole subtree, but leaves the tree itself and running_ untouched.
void Node::cleanup() {
    Director& d = director();
    d.getActionManager()->removeAllActionsFromTarget(this);
    d.getScheduler()->unscheduleAllForOwner(this);
    d.getEventDispatcher()->removeEventListenersForTarget(this);
    for (Node* child : children_) child->cleanup();
}

// [SECTION] Actions

Action* Node::runAction(Action* action) {
    director().getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() { director().getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { director().getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { director().getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { director().getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return director().getActionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const {
    return director().getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// [SECTION] Schedules

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare pointer to the node, so the entry must go before the node does.
    // Passing the node as owner lets cleanup(), which the destructor calls, remove it.
    director().getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, this, priority);
}

void Node::unscheduleUpdate() { director().getScheduler()->unscheduleUpdate(this); }

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, int repeat, float delay,
                    const std::string& key) {
    director().getScheduler()->schedule(std::move(callback), this, this, interval, repeat, delay, key);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // A repeat count of 0 asks for no call after the first.
    schedule(std::move(callback), 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { director().getScheduler()->unschedule(this, key); }
void Node::unscheduleAllCallbacks() { director().getScheduler()->unscheduleAllForOwner(this); }
bool Node::isScheduled(const std::string& key) const { return director().getScheduler()->isScheduled(this, key); }

// [SECTION] Drawing

void Node::visit(RenderQueue& queue, const AffineTransform& parentTransform, bool parentDirty) {
    if (!visible_) return;
    // A moved parent moves everything below it, so its state is handed down even to children whose
    // own flag is clear.
    const bool dirty = parentDirty || worldTransformDirty_;
    if (dirty) worldTransform_ = parentTransform * getNodeToParentTransform();
    worldTransformDirty_ = false;
    sortAllChildren();
    size_t i = 0;
    // After sorting, the children with negative z form the front of the list and are drawn behind
    // this node. With z values -1, 0 and 2, the order is -1, the node itself, 0, 2.
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(queue, worldTransform_, dirty);
    draw(queue, worldTransform_);
    for (; i < children_.size(); ++i) children_[i]->visit(queue, worldTransform_, dirty);
}

}  // namespace engine
