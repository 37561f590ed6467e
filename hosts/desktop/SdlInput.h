#pragma once
// SDL input as the engine's: the mouse is the one finger, Escape and the back key are the back
// key, typed text goes to the focused text field.
#include <SDL.h>

#include "engine/Event.h"
#include "engine/FrameLoop.h"
#include "engine/Types.h"

class SdlInput {
public:
    // Input is announced to `loop` before it is dispatched.
    SdlInput(SDL_Window* window, engine::FrameLoop& loop) : window_(window), loop_(loop) {}
    // Returns whether the event was input for the game.
    bool handle(const SDL_Event& event);
    // Ends a touch in progress as cancelled (the window lost the focus or went away).
    void cancelTouch();

private:
    void handleKey(const SDL_KeyboardEvent& key);
    engine::Vec2 toDesign(int windowX, int windowY) const;
    // The dispatcher, once the frame loop has been told that input is coming.
    engine::EventDispatcher& dispatcherForInput();

    SDL_Window* window_;
    engine::FrameLoop& loop_;
    bool touching_ = false;
    engine::Vec2 last_;
};
