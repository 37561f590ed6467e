#include "FrameLoop.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Director.h"

namespace {

// A hitch (a debugger stop, a dragged window) is not replayed as one huge step of the actions.
constexpr double kLongestFrame = 0.25;
constexpr double kFramePeriod = 1.0 / 60.0;
constexpr double kPassivePumpSeconds = 0.1;

engine::Director* director() { return engine::Director::getInstance(); }

int toWaitMs(double seconds) { return static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0)); }

}  // namespace

double FrameLoop::elapsed() {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds =
        lastTicks_ == 0 ? 0.0
                        : static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
    lastTicks_ = now;
    return seconds;
}

void FrameLoop::waitForEvent(int timeoutMs) const {
    // A null event leaves the event in the queue for drainEvents().
    if (timeoutMs < 0) {
        SDL_WaitEvent(nullptr);
    } else {
        SDL_WaitEventTimeout(nullptr, timeoutMs);
    }
}

void FrameLoop::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (background_) return;
            input_.cancelTouch();
            background_ = true;
            engine::Application::getInstance()->enterBackground();
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (!background_) return;
            background_ = false;
            engine::Application::getInstance()->enterForeground();
            elapsed();  // the time away is not played
            director()->markSceneChanged();
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            // Nothing is redrawn unless something changed, so an uncovered window asks for it.
            director()->markSceneChanged();
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST: input_.cancelTouch(); return;
        default: return;
    }
}

bool FrameLoop::drainEvents() {
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            handleWindowEvent(event.window);
        } else {
            input = input_.handle(event) || input;
        }
    }
    return input;
}

bool FrameLoop::frame(double dt) {
    const engine::Renderer* renderer = director()->getRenderer();
    const std::uint64_t drawn = renderer ? renderer->stats().frames : 0;
    director()->mainLoop(static_cast<float>(dt));
    const bool drew = renderer && renderer->stats().frames != drawn;
    if (drew) SDL_GL_SwapWindow(window_);
    return drew;
}

void FrameLoop::run() {
    elapsed();
    while (!quit_ && !director()->isEnded()) {
        const bool input = drainEvents();
        if (quit_ || director()->isEnded()) break;
        if (background_ || !director()->isAnimating()) {
            // No frames at all while stopped; only an event can change that.
            waitForEvent(-1);
            elapsed();
            continue;
        }
        if (input || director()->needsFrame()) {
            const std::uint64_t start = SDL_GetPerformanceCounter();
            const bool drew = frame(std::min(elapsed(), kLongestFrame));
            // A swap with vsync paces the loop; without one (nothing drawn, or no vsync) the rest
            // of the frame period is waited out here instead of spinning.
            if (!drew || SDL_GL_GetSwapInterval() == 0) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                                     static_cast<double>(SDL_GetPerformanceFrequency());
                waitForEvent(toWaitMs(kFramePeriod - spent));
            }
            continue;
        }
        // Passive pumps (backend answers, ad and log-in reports) are looked at a few times a
        // second while idle; that costs nothing measurable and keeps answers prompt.
        const engine::Scheduler* scheduler = director()->getScheduler();
        double nextWake = scheduler->timeToNextTimer();
        if (scheduler->hasPassiveUpdates() && (nextWake < 0 || nextWake > kPassivePumpSeconds)) nextWake = kPassivePumpSeconds;
        waitForEvent(nextWake < 0 ? -1 : toWaitMs(nextWake));
        // Only timers were waiting, and they must see the real time slept, so this frame is not
        // clamped; it runs before the input that ended the sleep is handled.
        frame(elapsed());
    }
}
