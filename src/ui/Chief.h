#pragma once
// The chef of the end-game dialog: a stack of frames the chef's own size, cheering on the
// success page and sad on the failure page. Create it through WidgetBuilder<Chief>::create() and
// set its content size (setBounds) before initOptions.
#include "engine/Sprite.h"

class Chief : public engine::Sprite {
public:
    static Chief* create();

    // Stacks "1_1.png" .. "1_5.png" (success) or "2_1.png" .. "2_6.png" (failure), later frames
    // above earlier ones, each centred and scaled to the chef's content size.
    void initOptions(bool success);

private:
    Chief() = default;
};
