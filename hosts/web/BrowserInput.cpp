/*
 * Turns the page's mouse, touch, key, blur and history events into engine touches, key presses and
 * text. The browser calls the static handlers with the BrowserInput as their user pointer.
 * Positions go through touch(), and keys through key(). Engine events are sent between the loop's
 * beforeInput() and afterInput(), the second of which asks for a frame. touching_ and finger_
 * record who owns the single touch, so that a mouse and a second finger cannot mix into it. A
 * handler that returns EM_TRUE keeps the browser from acting on the event as well.
 */
#include "BrowserInput.h"

#include <emscripten/emscripten.h>

#include <cstring>

#include "BrowserCanvas.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TextField.h"

namespace webhost {
namespace {

// Measured in the window's CSS pixels, as clientX is, and read afresh for each touch because the
// layout can move the canvas.
EM_JS(double, canvasLeft, (), { return document.querySelector("#canvas").getBoundingClientRect().left; });
EM_JS(double, canvasTop, (), { return document.querySelector("#canvas").getBoundingClientRect().top; });

// `held` tells whether the page's own entry is on the history. Without it each gesture would push
// one more, and the player would have to go back through them all. The listeners run in the
// capture phase, ahead of handlers on the elements themselves.
EM_JS(void, holdHistoryEntry, (), {
    let held = false;
    const hold = () => {
        if (held) return;
        held = true;
        history.pushState({keloBack : true}, "");
    };
    for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, hold, true);
    window.addEventListener("popstate", () => {
        if (!held) return;
        held = false;
        Module._kelo_browser_back();
    });
});

// The exported kelo_browser_back() gets no user pointer, so it finds the object here. Null until
// install(), and a back before then does nothing.
BrowserInput* installed = nullptr;

// Both halves go out on keydown, as no keyup is listened for; the engine is not left with a key
// held down when the release happens elsewhere.
void pressAndRelease(engine::EventDispatcher& dispatcher, engine::KeyCode key) {
    dispatcher.dispatchKeyPressed(key);
    dispatcher.dispatchKeyReleased(key);
}

bool textFieldHasFocus() { return engine::TextField::focusedIn(engine::Director::getInstance()->getRunningScene()); }

// One character typed (the key's name is the character itself), not a shortcut.
bool isTypedCharacter(const EmscriptenKeyboardEvent& event) {
    // Shortcuts such as Ctrl+C stay with the browser.
    if (event.ctrlKey || event.metaKey || event.altKey) return false;
    // Read as unsigned: a signed char would make a lead byte such as 0xc3 negative, and so less
    // than 0x80.
    const auto* key = reinterpret_cast<const unsigned char*>(event.key);
    const std::size_t length = std::strlen(event.key);
    if (length == 0) return false;
    // A UTF-8 lead byte tells how long its character is.
    const std::size_t expected = key[0] < 0x80 ? 1 : key[0] >= 0xf0 ? 4 : key[0] >= 0xe0 ? 3 : 2;
    // "a" is 1 byte of 1 and "é" 2 of 2, so both pass; "Shift" begins with a one-byte character
    // but is 5 long, so it is refused.
    return length == expected;
}

}  // namespace

// Hands `this` to the browser, so the object must outlive the callbacks. A mouse press has to land
// on the canvas, but moves and releases are heard on the window, since the pointer may have left
// the canvas by then. Touch events keep going to the element where the finger came down, so the
// canvas is enough for them.
void BrowserInput::install() {
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onBlur);
    installed = this;
    holdHistoryEntry();
}

void BrowserInput::browserBack() {
    pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACK);
    loop_.afterInput();
}

// Each dispatch gets its dispatcher here, so the loop hears of the input first. The caller owes
// the loop an afterInput() once it has dispatched.
engine::EventDispatcher& BrowserInput::dispatcherForInput() {
    loop_.beforeInput();
    return *engine::Director::getInstance()->getEventDispatcher();
}

// The point goes from window CSS pixels to canvas CSS pixels, then to drawing buffer pixels, then
// to design coordinates. It is kept in last_ because a blur carries no position of its own.
void BrowserInput::touch(Phase phase, double clientX, double clientY) {
    const engine::Vec2 pixel = canvasPixel(clientX - canvasLeft(), clientY - canvasTop());
    last_ = engine::Director::getInstance()->getView()->frameToDesign(pixel);
    engine::EventDispatcher& dispatcher = dispatcherForInput();
    switch (phase) {
        case Phase::BEGAN: dispatcher.dispatchTouchBegan(last_); break;
        case Phase::MOVED: dispatcher.dispatchTouchMoved(last_); break;
        case Phase::ENDED: dispatcher.dispatchTouchEnded(last_); break;
        case Phase::CANCELLED: dispatcher.dispatchTouchCancelled(last_); break;
    }
    loop_.afterInput();
}

EM_BOOL BrowserInput::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& input = *static_cast<BrowserInput*>(self);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
        // Button 0 is the main one. A press during a finger's touch is ignored.
        if (event->button != 0 || input.touching_) return EM_FALSE;
        input.touching_ = true;
        input.finger_ = -1;
        input.touch(Phase::BEGAN, event->clientX, event->clientY);
        return EM_TRUE;
    }
    // Passes only while the mouse owns the touch; with a finger down, finger_ holds that finger's
    // identifier.
    if (!input.touching_ || input.finger_ != -1) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        input.touch(Phase::MOVED, event->clientX, event->clientY);
        return EM_TRUE;
    }
    if (type == EMSCRIPTEN_EVENT_MOUSEUP && event->button == 0) {
        // Cleared before the dispatch, so a blur arriving during it finds no touch to cancel.
        input.touching_ = false;
        input.touch(Phase::ENDED, event->clientX, event->clientY);
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL BrowserInput::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& input = *static_cast<BrowserInput*>(self);
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        // The list also holds fingers that are down but had no part in this event.
        if (!point.isChanged) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (input.touching_) continue;  // one finger at a time; the others are ignored
            input.touching_ = true;
            input.finger_ = point.identifier;
            input.touch(Phase::BEGAN, point.clientX, point.clientY);
            continue;
        }
        // With finger 5 as the owner, moves and releases of finger 6 stop here.
        if (!input.touching_ || point.identifier != input.finger_) continue;
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            input.touch(Phase::MOVED, point.clientX, point.clientY);
        } else {
            input.touching_ = false;
            input.finger_ = -1;
            input.touch(type == EMSCRIPTEN_EVENT_TOUCHEND ? Phase::ENDED : Phase::CANCELLED, point.clientX,
                        point.clientY);
        }
    }
    // Handled even when the finger was ignored, so a second finger does not scroll or zoom the
    // page either.
    return EM_TRUE;
}

// The window lost the focus mid-drag: its release will never come here.
EM_BOOL BrowserInput::onBlur(int, const EmscriptenFocusEvent*, void* self) {
    auto& input = *static_cast<BrowserInput*>(self);
    if (!input.touching_) return EM_FALSE;
    input.touching_ = false;
    input.finger_ = -1;
    // Cancelled rather than ended, at the last known point, so that the lost drag is not taken for
    // a release.
    input.dispatcherForInput().dispatchTouchCancelled(input.last_);
    input.loop_.afterInput();
    return EM_FALSE;
}

// Held keys repeat only for deleting; a held Escape would otherwise close one screen after
// another.
bool BrowserInput::key(const EmscriptenKeyboardEvent& event) {
    const std::string name = event.key;
    if (name == "Escape" || name == "GoBack" || name == "BrowserBack") {
        // A repeat is dropped but still counts as handled, which keeps it from the browser.
        if (!event.repeat) pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACK);
        return true;
    }
    if (name == "Backspace") {
        // In a field each repeat deletes again; elsewhere the key means back, and a held one
        // counts once.
        if (textFieldHasFocus()) {
            pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACKSPACE);
        } else if (!event.repeat) {
            pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACK);
        }
        return true;
    }
    if (name == "Enter") {
        // A new line ends editing, as a phone keyboard's done key does.
        if (textFieldHasFocus()) dispatcherForInput().dispatchText("\n");
        pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_ENTER);
        return true;
    }
    if (name == "Delete") {
        pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_DELETE);
        return true;
    }
    if (name == "ArrowLeft") {
        pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_LEFT_ARROW);
        return true;
    }
    if (name == "ArrowRight") {
        pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_RIGHT_ARROW);
        return true;
    }
    // Comes after the named keys. Without a focused field the character is left to the page.
    if (isTypedCharacter(event) && textFieldHasFocus()) {
        dispatcherForInput().dispatchText(name);
        return true;
    }
    return false;
}

EM_BOOL BrowserInput::onKey(int, const EmscriptenKeyboardEvent* event, void* self) {
    auto& input = *static_cast<BrowserInput*>(self);
    // An unhandled key has dispatched nothing, so it needs no frame.
    if (!input.key(*event)) return EM_FALSE;
    input.loop_.afterInput();
    return EM_TRUE;
}

}  // namespace webhost

// Called from the popstate listener in holdHistoryEntry().
extern "C" EMSCRIPTEN_KEEPALIVE void kelo_browser_back() {
    if (webhost::installed) webhost::installed->browserBack();
}
