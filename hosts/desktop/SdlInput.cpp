/*
 * Translates SDL events into the engine's touches, keys and text. handle() picks the translation,
 * and what it sends goes through dispatcherForInput(), which tells the frame loop first. The left
 * mouse button acts as one finger: touching_ is set from press to release or cancellation, and
 * moves count only in between. last_ keeps the latest design position, because a cancellation
 * brings no coordinates of its own.
 */
#include "SdlInput.h"

#include <algorithm>

#include "SdlClock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/TextField.h"

namespace {

// Both halves go out at once, so the SDL key release needs no handling and no key is left held
// when the window loses the focus.
void pressAndRelease(engine::EventDispatcher& dispatcher, engine::KeyCode key) {
    dispatcher.dispatchKeyPressed(key);
    dispatcher.dispatchKeyReleased(key);
}

bool textFieldHasFocus() { return engine::TextField::focusedIn(engine::Director::getInstance()->getRunningScene()); }

}  // namespace

// Fetch the dispatcher here for each input rather than keeping it, or the loop would miss the
// announcement and its time.
engine::EventDispatcher& SdlInput::dispatcherForInput() {
    loop_.beforeInput(sdlSeconds());
    return *engine::Director::getInstance()->getEventDispatcher();
}

engine::Vec2 SdlInput::toDesign(int windowX, int windowY) const {
    // Window points differ from drawable pixels on high-density screens.
    int pointsW = 1, pointsH = 1, pixelsW = 1, pixelsH = 1;
    // Both sizes are asked for at each event, so a resize or a move to another screen needs no
    // extra handling.
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    SDL_GL_GetDrawableSize(window_, &pixelsW, &pixelsH);
    // In a window 400 points wide with 800 pixels, x = 100 becomes 200. The lower bound of 1
    // prevents a division by zero.
    const engine::Vec2 pixel{windowX * static_cast<float>(pixelsW) / static_cast<float>(std::max(1, pointsW)),
                             windowY * static_cast<float>(pixelsH) / static_cast<float>(std::max(1, pointsH))};
    return engine::Director::getInstance()->getView()->frameToDesign(pixel);
}

void SdlInput::cancelTouch() {
    if (!touching_) return;
    // Cleared before the dispatch, so a handler that leads back here does not cancel the same
    // touch twice.
    touching_ = false;
    dispatcherForInput().dispatchTouchCancelled(last_);
}

// Backspace is the back key, except while a text field has the focus: there it deletes, and
// must not also close the dialog the field is in. Held keys repeat only for deleting; a held
// Escape would otherwise close one screen after another.
void SdlInput::handleKey(const SDL_KeyboardEvent& key) {
    switch (key.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (!key.repeat) pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACK);
            break;
        case SDLK_BACKSPACE:
            if (textFieldHasFocus()) {
                // Sent for repeats too, so holding the key goes on deleting.
                pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACKSPACE);
            } else if (!key.repeat) {
                pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_BACK);
            }
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // A new line ends editing, as a phone keyboard's done key does.
            if (textFieldHasFocus()) dispatcherForInput().dispatchText("\n");
            // Sent with or without a focused field; in a field it follows the new line.
            pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_ENTER);
            break;
        case SDLK_DELETE: pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_DELETE); break;
        case SDLK_LEFT: pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_LEFT_ARROW); break;
        case SDLK_RIGHT: pressAndRelease(dispatcherForInput(), engine::KeyCode::KEY_RIGHT_ARROW); break;
        default: break;
    }
}

bool SdlInput::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // A second press during a touch is ignored, so a began is not sent twice without an
            // end between them.
            if (event.button.button != SDL_BUTTON_LEFT || touching_) return false;
            touching_ = true;
            last_ = toDesign(event.button.x, event.button.y);
            dispatcherForInput().dispatchTouchBegan(last_);
            return true;
        case SDL_MOUSEMOTION:
            // Without a pressed button the mouse is only hovering, which a finger cannot do;
            // returning false also keeps it from counting as input.
            if (!touching_) return false;
            last_ = toDesign(event.motion.x, event.motion.y);
            dispatcherForInput().dispatchTouchMoved(last_);
            return true;
        case SDL_MOUSEBUTTONUP:
            // A release after cancelTouch() stops here, so a cancelled touch does not end a second
            // time.
            if (event.button.button != SDL_BUTTON_LEFT || !touching_) return false;
            touching_ = false;
            last_ = toDesign(event.button.x, event.button.y);
            dispatcherForInput().dispatchTouchEnded(last_);
            return true;
        // Counts as input whatever the key, even one that handleKey() ignores.
        case SDL_KEYDOWN: handleKey(event.key); return true;
        case SDL_TEXTINPUT: dispatcherForInput().dispatchText(event.text.text); return true;
        default: return false;
    }
}
