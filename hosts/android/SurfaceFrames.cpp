#include "SurfaceFrames.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "MainThreadQueue.h"
#include "engine/Director.h"

namespace androidhost {
namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

SurfaceFrames::SurfaceFrames() : clock_(steadySeconds) {}

void SurfaceFrames::runPosted(double now) {
    if (mainThread().empty()) return;
    loop_.beforeInput(now);
    mainThread().runPosted();
}

int SurfaceFrames::answer(const engine::FrameResult& result, double now) const {
    if (loop_.isEnded()) return kEnd;
    if (result.animating) return kRender;
    if (result.nextFrameAt == engine::FrameResult::kNever) return kIdle;
    // Whole milliseconds, rounded up, but not for what the clock's rounding adds to a wait.
    const double milliseconds = std::max(0.0, result.nextFrameAt - now) * 1000.0;
    return static_cast<int>(std::ceil(milliseconds - 1e-3));
}

int SurfaceFrames::render() {
    const double now = clock_();
    runPosted(now);
    // After a swap the buffer holds nothing defined: every render draws the whole picture.
    loop_.redraw();
    const engine::FrameResult result = loop_.frame(now);
    // In the background no frame runs, yet the view may still swap (a new surface).
    if (!result.drew) engine::Director::getInstance()->drawScene();
    return answer(result, now);
}

int SurfaceFrames::step() {
    const double now = clock_();
    runPosted(now);
    const engine::FrameResult result = loop_.frame(now);
    // Drawn where nothing swaps: the picture changed but is not on screen yet.
    if (result.drew && !loop_.isEnded()) return kRender;
    return answer(result, now);
}

}  // namespace androidhost
