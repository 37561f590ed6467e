#pragma once
// The browser's side of the engine's frame loop: one engine frame per requestAnimationFrame,
// and none asked for while the game is idle. After a frame:
//   - something moves: the next animation frame is requested;
//   - idle with a timer or a service pump waiting: a timeout wakes the loop when it is due,
//     and that asks for an animation frame;
//   - idle with nothing waiting: nothing is asked for until input, a resize, the page coming
//     back or a restored WebGL context.
// A resize is any change of the canvas's size on the page, whatever made it: the window turned
// or resized, the address bar shown or hidden, the safe area's insets changed.
// The browser presents the canvas after an animation frame that drew into it; one that did not
// leaves the last picture on screen, so an idle game costs nothing.
#include <emscripten/html5.h>

#include <cstdint>

#include "engine/FrameLoop.h"

namespace webhost {

class BrowserLoop {
public:
    explicit BrowserLoop(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context);
    // Installs the page's call-backs and asks for the first frame.
    void start();

    // Input: the frame loop hears of it before it is dispatched, and a frame follows.
    void beforeInput();
    void afterInput() { requestFrame(); }

    // Frames that drew, since the start (the page's tests and benchmark read it).
    std::uint64_t framesDrawn() const { return framesDrawn_; }

    // Seconds on the clock requestAnimationFrame's times are on (performance.now()).
    static double now();

    // The canvas's size on the page changed (its ResizeObserver).
    void canvasResized();

private:
    static EM_BOOL onAnimationFrame(double milliseconds, void* self);
    static void onTimeout(void* self);
    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self);
    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self);
    static EM_BOOL onContextLost(int, const void*, void* self);
    static EM_BOOL onContextRestored(int, const void*, void* self);

    void runFrame(double seconds);
    void requestFrame();
    void wakeAt(double seconds);
    void followCanvasSize();

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_;
    engine::FrameLoop loop_;
    bool framePending_ = false;
    long timeout_ = 0;
    bool contextLost_ = false;
    std::uint64_t framesDrawn_ = 0;
};

}  // namespace webhost
