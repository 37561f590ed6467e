#pragma once
// SDL input as the engine's: the mouse is the one finger, Escape and the back key are the back
// key, typed text goes to the focused text field.
#include <SDL.h>

#include "engine/Types.h"

class SdlInput {
public:
    explicit SdlInput(SDL_Window* window) : window_(window) {}
    // Returns whether the event was input for the game.
    bool handle(const SDL_Event& event);
    // Ends a touch in progress as cancelled (the window lost the focus or went away).
    void cancelTouch();

private:
    void handleKey(const SDL_KeyboardEvent& key);
    engine::Vec2 toDesign(int windowX, int windowY) const;

    SDL_Window* window_;
    bool touching_ = false;
    engine::Vec2 last_;
};
