/*
 * Scenes and layers start at the window size, and a transition is itself a scene that shows two
 * others while it runs. initWithDuration retains the incoming and the running scene, update
 * advances the time, and visit asks the subclass's layout where to draw each of them. When the
 * time is up, update closes the outgoing scene and hands the incoming one to the director. The
 * create functions return autoreleased objects, so a caller that keeps one must retain it.
 */
#include "engine/Scene.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"

namespace engine {

Scene::Scene() { setContentSize(Director::getInstance()->getWinSize()); }

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->autorelease();
    return scene;
}

Layer::Layer() { setContentSize(Director::getInstance()->getWinSize()); }

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->autorelease();
    return layer;
}

// [SECTION] Transitions

TransitionScene::~TransitionScene() {
    if (inScene_) inScene_->release();
    if (outScene_) outScene_->release();
}

// Returns false without an incoming scene; create then deletes the transition, whose destructor
// releases the outgoing scene retained here. A negative duration counts as zero and ends at the
// first update.
bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    duration_ = std::max(0.0f, duration);
    inScene_ = incoming;
    if (inScene_) inScene_->retain();
    outScene_ = Director::getInstance()->getRunningScene();
    // Retaining itself would keep the count from ever reaching zero.
    if (outScene_ == this) outScene_ = nullptr;
    if (outScene_) outScene_->retain();
    return inScene_ != nullptr;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setInputBlocked(true);
    // The incoming scene runs during the transition already; the test avoids entering it twice.
    if (inScene_ && !inScene_->isRunning()) inScene_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getEventDispatcher()->setInputBlocked(false);
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (elapsed_ < duration_) {
        // The layout depends on elapsed time, so each step needs a redraw.
        markSceneChanged();
        return;
    }
    finished_ = true;
    unscheduleUpdate();
    if (outScene_ && !outgoingKept_) {
        if (outScene_->isRunning()) outScene_->onExit();
        outScene_->cleanup();
    }
    Director::getInstance()->finishTransition(this, inScene_);
}

void TransitionScene::visit(RenderQueue& queue, const AffineTransform& parentTransform, bool) {
    // A zero duration counts as complete, which also avoids dividing by zero.
    const float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
    AffineTransform outTransform, inTransform;
    bool outVisible = true, inVisible = true;
    layout(t, outTransform, outVisible, inTransform, inVisible);
    // The outgoing scene is drawn first so that the incoming one lies on top.
    if (outScene_ && outVisible) outScene_->visit(queue, parentTransform * outTransform, true);
    if (inScene_ && inVisible) inScene_->visit(queue, parentTransform * inTransform, true);
}

namespace {
// Scales x about the vertical centre line of the screen.
AffineTransform squeezeX(float factor, float width) {
    AffineTransform t;
    t.a = factor;
    // The shift keeps the centre in place: with width 800 and factor 0.5 it is 200, and x = 400
    // maps to 400 again.
    t.tx = width * 0.5f * (1 - factor);
    return t;
}
}  // namespace

TransitionFlipX* TransitionFlipX::create(float duration, Scene* incoming) {
    auto* t = new TransitionFlipX();
    if (!t->initWithDuration(duration, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionFlipX::layout(float t, AffineTransform& outTransform, bool& outVisible, AffineTransform& inTransform,
                             bool& inVisible) const {
    const float width = getContentSize().width;
    // The factor falls from 1 to 0 at half time and rises back to 1, so the scenes change places
    // when both have no width.
    const float half = std::abs(std::cos(t * 3.14159265f));
    outVisible = t < 0.5f;
    inVisible = !outVisible;
    outTransform = squeezeX(half, width);
    inTransform = squeezeX(half, width);
}

TransitionMoveInR* TransitionMoveInR::create(float duration, Scene* incoming) {
    auto* t = new TransitionMoveInR();
    if (!t->initWithDuration(duration, incoming)) {
        delete t;
        return nullptr;
    }
    t->autorelease();
    return t;
}

void TransitionMoveInR::layout(float t, AffineTransform& outTransform, bool& outVisible, AffineTransform& inTransform,
                               bool& inVisible) const {
    // Ease out so the incoming scene settles instead of stopping abruptly.
    const float eased = 1 - (1 - t) * (1 - t);
    outTransform = AffineTransform::identity();
    inTransform = AffineTransform::identity();
    // At t = 0.5 eased is 0.75, leaving the incoming scene a quarter of the width to the right; at
    // t = 1 the offset is zero.
    inTransform.tx = getContentSize().width * (1 - eased);
    outVisible = inVisible = true;
}

}  // namespace engine
