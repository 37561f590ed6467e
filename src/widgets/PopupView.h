#pragma once
// The modal dialog pattern shared by the game's popups: a dimming layer over the whole screen,
// a window picture, a title ribbon, a close button, the back key, and closing with the pop-out.
//
// A dialog derives from PopupView, is created by WidgetBuilder (create, setBounds with its size)
// and added with addToParentAnimated; its initOptions calls the steps it needs, then adds its own
// content.
#include <string>

#include "engine/Event.h"
#include "engine/LayerColor.h"
#include "widgets/BaseComponent.h"
#include "widgets/KeloButton.h"

class PopupView : public BaseComponent {
public:
    static constexpr std::uint8_t kDimAlpha = 95;

    engine::LayerColor* dimLayer = nullptr;

    // The dimming layer fades out at once, then the dialog pops out and detaches.
    virtual void close();
    // A call-back for a button of this dialog that closes it (an OK button).
    ButtonCallback closesThis() {
        return [this](KeloButton&) { close(); };
    }

protected:
    // Closes the dialog on key-up of the back key.
    void addBackKeyHandler();
    // A (12, 12, 12, alpha) layer over the whole screen behind the dialog, wherever the dialog
    // sits (added after the dialog is placed and added); it waits 0.5 s, then fades to 215 over
    // 0.1 s.
    void addDimLayer(std::uint8_t alpha = kDimAlpha);
    // The window picture filling the dialog.
    engine::Sprite* addWindow(const std::string& frameName);
    // The "title.png" ribbon centred at (0.5, y) of the dialog, (height x 0.5) by
    // (height x 0.125), with a red label fitted to the ribbon's band.
    engine::Label* addTitle(const std::string& text, float y = 1.0f);
    // The "close_popup.png" button near the top right corner.
    KeloButton* addCloseButton(float y = 0.94f);

    std::shared_ptr<engine::EventListenerKeyboard> keyListener_;
};
