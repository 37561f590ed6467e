#pragma once
// The window's frame loop. Frames run while something needs them; an idle game sleeps in the
// event queue until input arrives or its next timer is due, so it burns no CPU.
#include <SDL.h>

#include <cstdint>

#include "SdlInput.h"

class FrameLoop {
public:
    explicit FrameLoop(SDL_Window* window) : window_(window), input_(window) {}
    // Until the window is closed or the game ends.
    void run();

private:
    // Handles every queued event; returns whether any was input for the game.
    bool drainEvents();
    void handleWindowEvent(const SDL_WindowEvent& event);
    // One frame of `dt` seconds; returns whether it drew (and so swapped).
    bool frame(double dt);
    // Seconds since the previous call (or since the clock was reset).
    double elapsed();
    void waitForEvent(int timeoutMs) const;

    SDL_Window* window_;
    SdlInput input_;
    bool quit_ = false;
    bool background_ = false;
    std::uint64_t lastTicks_ = 0;
};
