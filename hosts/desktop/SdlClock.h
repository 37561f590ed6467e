#pragma once
// The desktop host's clock for the engine's frame loop: seconds on SDL's monotonic counter.
#include <SDL.h>

inline double sdlSeconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}
