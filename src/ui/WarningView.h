#pragma once
// The one-message warning with an OK button: not enough gems, or no lives left. A modal popup;
// OK and the back key close it.
#include "engine/Node.h"
#include "widgets/PopupView.h"

// The kind of warning, an integer: 0 shows the text of "NO_SALT", 1 that of "NO_LIFE".
enum WarningType : int { NO_SALT = 0, NO_LIFE = 1 };

class WarningView : public PopupView {
public:
    static WarningView* create();

    // Builds a warning of the usual size (0.84 x 0.58 of the design width), adds it to `parent`
    // in the middle of the screen, pops it in and fills it. Every screen opens its warnings this way.
    static WarningView* showOn(engine::Node* parent, WarningType type);

    // The dialog's content: dimming, the "popup_warning.png" window, the message and OKEY. A
    // type outside the two kinds is logged and shows the gems warning.
    void initOptions(WarningType type);
};
