#include "SurfaceFrames.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "MainThreadQueue.h"
#include "engine/Director.h"

namespace androidhost {
namespace {

using Lane = MainThreadQueue::Lane;

engine::Director* director() { return engine::Director::getInstance(); }

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::uint64_t framesDrawn() {
    const engine::Renderer* renderer = director()->getRenderer();
    return renderer ? renderer->stats().frames : 0;
}

}  // namespace

SurfaceFrames::SurfaceFrames() : clock_(steadySeconds), last_(clock_()) {}

void SurfaceFrames::setClock(Clock clock) {
    clock_ = std::move(clock);
    last_ = clock_();
}

void SurfaceFrames::restartClock() { last_ = clock_(); }

void SurfaceFrames::advance() {
    mainThread().run(Lane::LIFECYCLE);
    const double now = clock_();
    double dt = std::max(0.0, now - last_);
    last_ = now;
    if (rendering_) {
        dt = std::min(dt, kLongestFrame);
    } else if (dt > 0 && mainThread().has(Lane::WORK)) {
        director()->mainLoop(static_cast<float>(dt));
        dt = 0;
    }
    mainThread().run(Lane::WORK);
    director()->mainLoop(static_cast<float>(dt));
}

int SurfaceFrames::plan() {
    rendering_ = false;
    if (director()->isEnded()) return kEnd;
    if (!director()->isAnimating()) return kIdle;
    if (director()->needsFrame()) {
        rendering_ = true;
        return kRender;
    }
    const engine::Scheduler* scheduler = director()->getScheduler();
    double wake = scheduler->timeToNextTimer();
    if (scheduler->hasPassiveUpdates() && (wake < 0 || wake > kPassivePumpSeconds)) wake = kPassivePumpSeconds;
    return wake < 0 ? kIdle : static_cast<int>(std::ceil(wake * 1000.0));
}

int SurfaceFrames::render() {
    const std::uint64_t drawn = framesDrawn();
    advance();
    // The view swaps whatever the buffer holds, and after a swap it holds nothing defined.
    if (framesDrawn() == drawn) director()->drawScene();
    return plan();
}

int SurfaceFrames::step() {
    const std::uint64_t drawn = framesDrawn();
    advance();
    const int next = plan();
    if (next == kEnd || framesDrawn() == drawn) return next;
    // Drawn where nothing swaps: the picture changed but is not on screen yet.
    rendering_ = true;
    return kRender;
}

}  // namespace androidhost
