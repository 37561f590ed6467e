#include "engine/FrameLoop.h"

#include <algorithm>
#include <utility>

#include "engine/Application.h"
#include "engine/Director.h"

namespace engine {
namespace {
Director& director() { return *Director::getInstance(); }
}  // namespace

FrameResult FrameLoop::frame(double now) {
    FrameResult result;
    if (background_ || !director().isAnimating()) {
        // The time until frames run again is not played, and a picture drawn for a surface that
        // has gone away is not presented.
        started_ = false;
        unpresented_ = false;
        return result;
    }
    if (!started_) {
        started_ = true;
        last_ = now;
        idle_ = false;
    }
    // Timers may have been set between frames (by a host call-back): the wake time follows them.
    const bool wasIdle = idle_;
    if (wasIdle) planNext();
    if (pending_ || !idle_ || now >= wakeAt_) {
        result.ran = true;
        if (runFrame(now, !wasIdle)) unpresented_ = true;
        planNext();
    }
    result.drew = std::exchange(unpresented_, false);
    result.animating = !idle_;
    result.nextFrameAt = idle_ ? wakeAt_ : last_ + options_.framePeriod;
    return result;
}

void FrameLoop::beforeInput(double now) {
    pending_ = true;
    if (background_ || !started_ || !idle_ || !director().isAnimating()) return;
    planNext();
    // Only a timer or pump that fell due during the wait needs its frame first; otherwise the
    // frame after the input gets the whole wait.
    if (now < wakeAt_) return;
    if (runFrame(now, false)) unpresented_ = true;
    // The clock has caught up; the frame that handles the input follows at once.
    pending_ = true;
    idle_ = false;
    wakeAt_ = FrameResult::kNever;
}

void FrameLoop::redraw() {
    pending_ = true;
    director().markSceneChanged();
}

void FrameLoop::contextLost() {
    if (Renderer* renderer = director().getRenderer()) renderer->contextLost();
    redraw();
}

void FrameLoop::enterBackground() {
    if (background_) return;
    background_ = true;
    if (Application* app = Application::getInstance()) app->enterBackground();
}

void FrameLoop::enterForeground(double now) {
    if (!background_) return;
    background_ = false;
    if (Application* app = Application::getInstance()) app->enterForeground();
    started_ = true;
    last_ = now;  // the time away is not played
    idle_ = false;
    redraw();
}

bool FrameLoop::isEnded() const { return director().isEnded(); }

bool FrameLoop::runFrame(double now, bool clamp) {
    double dt = std::max(0.0, now - last_);
    if (clamp) dt = std::min(dt, options_.longestFrame);
    last_ = now;
    pending_ = false;
    const Renderer* before = director().getRenderer();
    const std::uint64_t drawn = before ? before->stats().frames : 0;
    director().mainLoop(static_cast<float>(dt));
    const Renderer* after = director().getRenderer();
    return after && (after != before || after->stats().frames != drawn);
}

void FrameLoop::planNext() {
    if (director().needsFrame()) {
        idle_ = false;
        wakeAt_ = FrameResult::kNever;
        return;
    }
    idle_ = true;
    const Scheduler& scheduler = *director().getScheduler();
    double wait = scheduler.timeToNextTimer();
    if (scheduler.hasPassiveUpdates() && (wait < 0 || wait > options_.passivePumpPeriod))
        wait = options_.passivePumpPeriod;
    // The director's clock stands where the previous frame left it.
    wakeAt_ = wait < 0 ? FrameResult::kNever : last_ + wait;
}

}  // namespace engine
