#pragma once
// The page's input as the engine's: the mouse or the first finger on the canvas is the one
// touch (a drag that leaves the canvas goes on until the button or finger is let go); Escape is
// the back key, and Backspace too unless a text field has the focus, where it deletes; Enter
// ends editing; typed characters go to the focused text field. Handled events do not also reach
// the page (no scrolling, no emulated mouse after a touch, no browser back on Backspace).
// The browser's back (a phone's back gesture or button) is the back key too: after the player's
// first touch, click or key the page holds one history entry of its own, which the back takes
// and the next gesture puts there again (browsers skip entries a page adds without one).
#include <emscripten/html5.h>

#include "BrowserLoop.h"
#include "engine/Event.h"
#include "engine/Types.h"

namespace webhost {

class BrowserInput {
public:
    explicit BrowserInput(BrowserLoop& loop) : loop_(loop) {}
    void install();
    // The browser went back (page/index.html's history entry was taken).
    void browserBack();

private:
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL onBlur(int type, const EmscriptenFocusEvent* event, void* self);

    // Began, moved, ended or cancelled, at a point of the page (CSS pixels of the window).
    enum class Phase { BEGAN, MOVED, ENDED, CANCELLED };
    void touch(Phase phase, double clientX, double clientY);
    bool key(const EmscriptenKeyboardEvent& event);
    engine::EventDispatcher& dispatcherForInput();

    BrowserLoop& loop_;
    bool touching_ = false;
    long finger_ = -1;  // the touch identifier that is the one finger; -1: the mouse
    engine::Vec2 last_;
};

}  // namespace webhost
