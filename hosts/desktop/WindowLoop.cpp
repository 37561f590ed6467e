#include "WindowLoop.h"

#include <algorithm>
#include <cmath>

#include "SdlClock.h"

WindowLoop::WindowLoop(SDL_Window* window) : window_(window), input_(window, loop_) {}

void WindowLoop::waitUntil(double at) const {
    // A null event leaves the event in the queue for drainEvents().
    if (at == engine::FrameResult::kNever) {
        SDL_WaitEvent(nullptr);
        return;
    }
    // Rounded up: waking a little late lets a timer fire; waking early only costs a second wait.
    const double seconds = std::max(0.0, at - sdlSeconds());
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (loop_.isInBackground()) return;
            input_.cancelTouch();
            loop_.enterBackground();
            return;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: loop_.enterForeground(sdlSeconds()); return;
        // Nothing is redrawn unless something changed, so an uncovered window asks for it.
        case SDL_WINDOWEVENT_EXPOSED: loop_.redraw(); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: input_.cancelTouch(); return;
        default: return;
    }
}

void WindowLoop::drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            handleWindowEvent(event.window);
        } else {
            input_.handle(event);
        }
    }
}

void WindowLoop::run() {
    while (!quit_ && !loop_.isEnded()) {
        const engine::FrameResult result = loop_.frame(sdlSeconds());
        if (result.drew) SDL_GL_SwapWindow(window_);
        if (loop_.isEnded()) break;
        // A swap with vsync paces the loop; otherwise (nothing drawn, or no vsync) the loop
        // waits for the next due frame instead of spinning.
        if (!result.drew || SDL_GL_GetSwapInterval() == 0) waitUntil(result.nextFrameAt);
        drainEvents();
    }
}
