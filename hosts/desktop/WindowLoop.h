#pragma once
// The window's side of the engine's frame loop: SDL's clock, events and buffer swaps. An idle
// game sleeps in the event queue until input arrives or its next frame is due, so it burns no
// CPU; when frames are due and vsync paces the swaps, the loop never sleeps.
#include <SDL.h>

#include "SdlInput.h"
#include "engine/FrameLoop.h"

class WindowLoop {
public:
    explicit WindowLoop(SDL_Window* window);
    // Until the window is closed or the game ends.
    void run();

private:
    void drainEvents();
    void handleWindowEvent(const SDL_WindowEvent& event);
    // Sleeps until an event arrives or the host clock reaches `at` (kNever: until an event).
    void waitUntil(double at) const;

    SDL_Window* window_;
    engine::FrameLoop loop_;
    SdlInput input_;
    bool quit_ = false;
};
