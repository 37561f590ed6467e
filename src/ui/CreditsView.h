#pragma once
// Who made the game and what it is built on.
#include "widgets/PopupView.h"

class CreditsView : public PopupView {
public:
    static CreditsView* create() { return createComponent<CreditsView>(); }
    void initOptions();
};
