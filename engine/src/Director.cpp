/*
 * Maps a design resolution onto the real frame and drives the scene stack and the frame loop.
 * Scene changes are queued as one pending request, a later one overriding an earlier, and carried
 * out at the start of the next mainLoop step, so a scene is not torn down in the middle of its own
 * callback. The stack owns one reference to each scene on it, while runningScene_ is a plain
 * pointer to the active one. Drawing happens when sceneChanged_ is set.
 */
#include "engine/Director.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Shader.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

// [SECTION] View

void View::setFrameSize(Size size) {
    frameSize_ = size;
    updateScale();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = {width, height};
    policy_ = policy;
    updateScale();
}

void View::updateScale() {
    if (designSize_.width <= 0 || designSize_.height <= 0) return;
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    if (policy_ == ResolutionPolicy::SHOW_ALL) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    if (policy_ == ResolutionPolicy::NO_BORDER) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
}

// NO_BORDER pushes part of the design off the frame. In the 960x640 on 1920x1080 case, 960x540
// stays visible and getVisibleOrigin gives (0, 50).
Size View::getVisibleSize() const {
    if (policy_ != ResolutionPolicy::NO_BORDER) return designSize_;
    return {std::min(designSize_.width, frameSize_.width / scaleX_), std::min(designSize_.height, frameSize_.height / scaleY_)};
}

Vec2 View::getVisibleOrigin() const {
    const Size visible = getVisibleSize();
    return {(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2};
}

// Centred in the frame. The same case under SHOW_ALL is 1620 wide with bars of 150 at each side;
// under NO_BORDER it is 1280 high and starts at y -100.
Rect View::getViewport() const {
    const float w = designSize_.width * scaleX_, h = designSize_.height * scaleY_;
    return {(frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h};
}

Vec2 View::frameToDesign(Vec2 pixel) const {
    const Rect viewport = getViewport();
    // Frame pixels count y downwards from the top and design points count it upwards, so y is
    // flipped before the viewport offset is removed.
    const float yUp = frameSize_.height - pixel.y;
    return {(pixel.x - viewport.origin.x) / scaleX_, (yUp - viewport.origin.y) / scaleY_};
}

Vec2 View::designToFrame(Vec2 point) const {
    const Rect viewport = getViewport();
    return {point.x * scaleX_ + viewport.origin.x, frameSize_.height - (point.y * scaleY_ + viewport.origin.y)};
}

// [SECTION] Director

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    static Director* instance = new Director();
    return instance;
}

void Director::setView(std::unique_ptr<View> view) {
    view_ = std::move(view);
    sceneChanged_ = true;
}

Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(); }
Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }

void Director::setContentScaleFactor(float scale) {
    if (scale > 0) contentScaleFactor_ = scale;
}

void Director::setRunningScene(Scene* scene, bool enter) {
    // Set before onEnter, so that code run from there already finds the new scene as the running
    // one. No reference is taken here; the stack holds it.
    runningScene_ = scene;
    if (scene && enter) scene->onEnter();
    sceneChanged_ = true;
}

// The first scene starts at once; with a scene already running, the call turns into a queued
// replace.
void Director::runWithScene(Scene* scene) {
    if (!scene || runningScene_) {
        if (scene) replaceScene(scene);
        return;
    }
    scene->retain();
    stack_.push_back(scene);
    setRunningScene(scene, true);
}

void Director::replaceScene(Scene* scene) { replaceWith(scene, Pending::REPLACE); }

void Director::replaceSceneStack(Scene* scene) { replaceWith(scene, Pending::REPLACE_STACK); }

void Director::replaceWith(Scene* scene, Pending how) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    // Retain before release: if the same scene is already pending, the reverse order could destroy
    // it.
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    pending_ = how;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    scene->retain();
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = scene;
    pending_ = Pending::PUSH;
}

// A pop also drops a scene that was queued but not yet shown, along with its reference.
void Director::popScene() {
    if (pendingScene_) {
        pendingScene_->release();
        pendingScene_ = nullptr;
    }
    pending_ = Pending::POP;
}

void Director::applyPendingScene() {
    // The request is copied and cleared first, so that a scene change asked for in onExit or
    // onEnter is queued for the next frame and not lost.
    const Pending pending = pending_;
    Scene* incoming = pendingScene_;
    pending_ = Pending::NONE;
    pendingScene_ = nullptr;
    if (pending == Pending::REPLACE_STACK) {
        // The scenes below the running one were exited when they were covered; they only need
        // their clean-up and release. The running one goes as in a plain replace.
        while (stack_.size() > 1) {
            Scene* covered = stack_.front();
            stack_.erase(stack_.begin());
            covered->cleanup();
            covered->release();
        }
    }
    switch (pending) {
        case Pending::NONE: return;
        case Pending::REPLACE:
        case Pending::REPLACE_STACK: {
            Scene* outgoing = stack_.empty() ? nullptr : stack_.back();
            if (!stack_.empty()) stack_.pop_back();
            // The reference taken when the scene was queued passes to the stack, so there is no
            // further retain.
            stack_.push_back(incoming);
            if (dynamic_cast<TransitionScene*>(incoming)) {
                // The transition holds the outgoing scene and cleans it up when it finishes.
                if (outgoing) {
                    outgoing->onExit();
                    outgoing->release();
                }
                setRunningScene(incoming, true);
                return;
            }
            if (outgoing) {
                outgoing->onExit();
                outgoing->cleanup();
                outgoing->release();
            }
            setRunningScene(incoming, true);
            return;
        }
        case Pending::PUSH: {
            // The covered scene is exited but neither cleaned up nor released, since a later pop
            // enters it again.
            if (runningScene_) runningScene_->onExit();
            if (auto* transition = dynamic_cast<TransitionScene*>(incoming)) transition->setOutgoingKept(true);
            stack_.push_back(incoming);
            setRunningScene(incoming, true);
            return;
        }
        case Pending::POP: {
            // The last scene is not popped; ending is left to end().
            if (stack_.size() <= 1) {
                end();
                return;
            }
            Scene* outgoing = stack_.back();
            stack_.pop_back();
            outgoing->onExit();
            outgoing->cleanup();
            outgoing->release();
            setRunningScene(stack_.back(), true);
            return;
        }
    }
}

void Director::finishTransition(Scene* transition, Scene* incoming) {
    // The transition is on the stack in place of the incoming scene, which is running already.
    auto at = std::find(stack_.begin(), stack_.end(), transition);
    if (at == stack_.end()) return;
    // The stack slot needs its own reference to the incoming scene, as it is about to replace the
    // one it held on the transition.
    incoming->retain();
    *at = incoming;
    if (runningScene_ == transition) runningScene_ = incoming;
    transition->onExit();
    transition->cleanup();
    // Gives up the stack's reference when the pool drains, so the transition outlives this call
    // even if it made the call itself.
    transition->autorelease();
    sceneChanged_ = true;
}

// The order matters: the scene switch comes first so that timers and actions run against the new
// scene, and the pool is drained before drawing.
void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (dt < 0) dt = 0;
    if (frameObserver_) frameObserver_(dt);
    ++frames_;
    totalTime_ += dt;
    applyPendingScene();
    scheduler_.update(dt);
    actionManager_.update(dt);
    AutoreleasePool::getInstance().drain();
    if (renderer_ && sceneChanged_) drawScene();
}

bool Director::needsFrame() const {
    // A timer that is not due yet needs no frame: the host sleeps until timeToNextTimer().
    return sceneChanged_ || pending_ != Pending::NONE || actionManager_.getNumberOfRunningActions() > 0 ||
           scheduler_.hasUpdates() || scheduler_.timeToNextTimer() == 0.0;
}

FrameInfo Director::getFrameInfo() const {
    FrameInfo info;
    info.designSize = getWinSize();
    info.frameSize = view_ ? view_->getFrameSize() : info.designSize;
    info.viewport = view_ ? view_->getViewport() : Rect(Vec2(), info.designSize);
    info.clearColor = clearColor_;
    return info;
}

void Director::buildFrame(RenderQueue& queue) {
    queue.clear();
    if (runningScene_) runningScene_->visit(queue, AffineTransform::identity(), false);
}

void Director::drawScene() {
    // Cleared before the frame is built, so a change made while visiting the nodes asks for
    // another frame.
    sceneChanged_ = false;
    if (!renderer_) return;
    buildFrame(queue_);
    queue_.mergeBatches();
    FrameInfo frame = getFrameInfo();
    const bool viewportIsFrame = frame.viewport.getMinX() <= 0 && frame.viewport.getMinY() <= 0 &&
                                 frame.viewport.getMaxX() >= frame.frameSize.width &&
                                 frame.viewport.getMaxY() >= frame.frameSize.height;
    if (viewportIsFrame) {
        // A leading fill of the whole design area can become the clear colour and save a draw.
        // With bars around the viewport this would colour the bars too, hence the check.
        if (const auto fill = queue_.takeLeadingFill(Rect(Vec2(), frame.designSize))) frame.clearColor = *fill;
    }
    renderer_->render(queue_, frame);
}

// Scenes go first, while the services they use on exit and clean-up still work; the resource
// caches are emptied last. The second drain frees what was autoreleased while actions, timers and
// listeners were removed.
void Director::reset() {
    if (pendingScene_) pendingScene_->release();
    pendingScene_ = nullptr;
    pending_ = Pending::NONE;
    while (!stack_.empty()) {
        Scene* scene = stack_.back();
        stack_.pop_back();
        // Covered scenes were already exited when another was pushed over them.
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
        scene->release();
    }
    runningScene_ = nullptr;
    AutoreleasePool::getInstance().drain();
    actionManager_.removeAll();
    scheduler_.unscheduleAll();
    eventDispatcher_.removeAllEventListeners();
    eventDispatcher_.setInputBlocked(false);
    AutoreleasePool::getInstance().drain();
    SpriteFrameCache::getInstance().removeAll();
    TextureCache::getInstance().removeAll();
    ShaderCache::getInstance().clear();
    animating_ = true;
    ended_ = false;
    sceneChanged_ = true;
    totalTime_ = 0;
    frames_ = 0;
    contentScaleFactor_ = 1.0f;
    depthTest_ = false;
}

}  // namespace engine
