#pragma once
// The refill dialog: all missing lives at once for 6 gems each. Opened by the life bar's plus
// button, centred on its screen with the pop-in; it follows the record while it is open, so its
// price drops as lives come back, and it closes itself once the lives are full.
//
// Filling without enough gems opens the "NO_SALT" warning on the dialog's parent and changes
// nothing; either way the dialog then closes.
#include <string>

#include "player/PlayerObserver.h"
#include "widgets/KeloButton.h"
#include "widgets/PopupView.h"

class LifeFillView : public PopupView, public PlayerObserver {
public:
    static constexpr int kGemsPerLife = 6;

    static LifeFillView* create();
    // Builds the dialog at its usual size (0.8 x 1 of the design width), adds it to `parent` in
    // the middle of the screen with the pop-in and fills it.
    static LifeFillView* showOn(engine::Node* parent);

    // The modal popup (back key, dimming) with its window, empty-life picture, "FILL_PAN" text,
    // fill button priced for the missing lives, and close button.
    void initOptions();

    // The player record changed: re-price, or close when nothing is missing any more.
    void update() override;
    using PopupView::update;
    // Closing is once only: notifications and the fill button may all ask for it.
    void close() override;

    KeloButton* fillButton = nullptr;

private:
    void fill();
    static int missingLives();
    static std::string priceText(int price);

    bool closing_ = false;
};
