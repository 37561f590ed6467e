/*
 * Drives the engine's frame loop from browser callbacks. Input, resizes, timeouts, the page being
 * shown and a restored context lead to requestFrame(), which books one animation frame. That frame
 * runs the engine, and its result decides between another frame, a timeout or rest. framePending_
 * and timeout_ hold what is booked, and contextLost_ stops drawing until the context is back.
 */
#include "BrowserLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <algorithm>
#include <cmath>

#include "BrowserCanvas.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace webhost {
namespace {

// The page's first picture, for its load-time figure (the benchmark reads the mark).
EM_JS(void, markFirstFrame, (), {
    if (typeof performance !== "undefined" && performance.mark) performance.mark("kelo-first-frame");
});

// The window's resize event misses changes of the safe area and of the layout alone.
EM_JS(void, observeCanvasSize, (void* loop), {
    new ResizeObserver(() => Module._kelo_canvas_resized(loop)).observe(document.querySelector("#canvas"));
});

EM_JS(void, announceEnd, (), {
    if (Module.onGameEnded) Module.onGameEnded();
});

}  // namespace

BrowserLoop::BrowserLoop(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context) : context_(context) {}

// The browser's clock counts milliseconds, the engine's seconds.
double BrowserLoop::now() { return emscripten_get_now() / 1000.0; }

// The browser keeps `this` from here on, so the loop must outlive the page's callbacks.
void BrowserLoop::start() {
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onResize);
    emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(kCanvas, this, EM_FALSE, onContextRestored);
    // An observer also reports once when it begins, so canvasResized() runs soon after the start
    // without a change of size.
    observeCanvasSize(this);
    requestFrame();
}

void BrowserLoop::canvasResized() {
    followCanvasSize();
    requestFrame();
}

void BrowserLoop::beforeInput() { loop_.beforeInput(now()); }

// Three inputs before the next frame still book one. A waiting timeout is dropped, because the
// coming frame works out the next wake time anew.
void BrowserLoop::requestFrame() {
    if (framePending_ || loop_.isEnded()) return;
    if (timeout_) {
        emscripten_clear_timeout(timeout_);
        timeout_ = 0;
    }
    framePending_ = true;
    emscripten_request_animation_frame(onAnimationFrame, this);
}

// A frame due in 16.2 ms waits 17; one already overdue waits 0.
void BrowserLoop::wakeAt(double seconds) {
    // Rounded up: waking a little late lets the timer fire; waking early only costs a wait more.
    const double milliseconds = std::max(0.0, std::ceil((seconds - now()) * 1000.0));
    timeout_ = emscripten_set_timeout(onTimeout, milliseconds, this);
}

void BrowserLoop::runFrame(double seconds) {
    // Nothing is booked here, so the loop rests until onContextRestored() asks for a frame.
    if (contextLost_) return;
    const engine::FrameResult result = loop_.frame(seconds);
    // Counts only frames that drew; the first of them sets the mark.
    if (result.drew && framesDrawn_++ == 0) markFirstFrame();
    if (loop_.isEnded()) {
        announceEnd();
        return;
    }
    if (result.animating) {
        requestFrame();
    } else if (result.nextFrameAt != engine::FrameResult::kNever) {
        wakeAt(result.nextFrameAt);
    }
}

EM_BOOL BrowserLoop::onAnimationFrame(double milliseconds, void* self) {
    auto& loop = *static_cast<BrowserLoop*>(self);
    // Cleared before the frame runs, or the request made inside runFrame() would be taken for a
    // duplicate and the animation would stop.
    loop.framePending_ = false;
    loop.runFrame(milliseconds / 1000.0);
    return EM_FALSE;  // the next one is asked for by runFrame when it is wanted
}

void BrowserLoop::onTimeout(void* self) {
    auto& loop = *static_cast<BrowserLoop*>(self);
    loop.timeout_ = 0;
    // Goes through an animation frame instead of running the engine here, so drawing stays in step
    // with the browser's presentation.
    loop.requestFrame();
}

EM_BOOL BrowserLoop::onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto& loop = *static_cast<BrowserLoop*>(self);
    if (event->hidden) {
        loop.loop_.enterBackground();
    } else {
        // The engine gets the current time before the next frame, which may come long after the
        // last one.
        loop.loop_.enterForeground(now());
        loop.requestFrame();
    }
    return EM_FALSE;
}

void BrowserLoop::followCanvasSize() {
    const engine::Size pixels = fitCanvasToPage();
    engine::View* view = engine::Director::getInstance()->getView();
    if (view && (view->getFrameSize().width != pixels.width || view->getFrameSize().height != pixels.height)) {
        view->setFrameSize(pixels);
    }
    // Setting a canvas's size clears its drawing buffer, so the picture has to be drawn again even
    // if nothing in the game moved.
    loop_.redraw();
}

EM_BOOL BrowserLoop::onResize(int, const EmscriptenUiEvent*, void* self) {
    static_cast<BrowserLoop*>(self)->canvasResized();
    return EM_FALSE;
}

// Letting the default happen would keep the context from ever being restored.
EM_BOOL BrowserLoop::onContextLost(int, const void*, void* self) {
    engine::log("WEB: the WebGL context was lost; waiting for the browser to restore it");
    static_cast<BrowserLoop*>(self)->contextLost_ = true;
    return EM_TRUE;
}

EM_BOOL BrowserLoop::onContextRestored(int, const void*, void* self) {
    auto& loop = *static_cast<BrowserLoop*>(self);
    engine::log("WEB: the WebGL context is back; textures and programs are made again");
    // The context must be current before the engine makes its GL objects again. The engine is told
    // here and not at the loss, when there was no working context to make them in.
    emscripten_webgl_make_context_current(loop.context_);
    loop.contextLost_ = false;
    loop.loop_.contextLost();
    loop.requestFrame();
    return EM_FALSE;
}

}  // namespace webhost

// `loop` is the pointer that start() gave to observeCanvasSize().
extern "C" EMSCRIPTEN_KEEPALIVE void kelo_canvas_resized(void* loop) {
    static_cast<webhost::BrowserLoop*>(loop)->canvasResized();
}
