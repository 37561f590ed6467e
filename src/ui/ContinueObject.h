#pragma once
// One continue offer of the failure page: a square button with the offer's picture at the top
// of the widget and the amount it gives ("+4 moves", "+10 sec") written under it. Create it through
// WidgetBuilder<ContinueObject>::create() and set its content size (setBounds) before
// initOptions.
#include <cstdint>
#include <string>

#include "engine/Sprite.h"
#include "widgets/KeloButton.h"

class ContinueObject : public engine::Sprite {
public:
    // A disabled offer shows its button at this opacity and declines touches.
    static constexpr std::uint8_t kDisabledOpacity = 125;

    static ContinueObject* create();

    // The button shows frameName, carries amount as its tag and calls handler. inSeconds picks
    // the caption's unit: seconds or moves.
    void initOptions(const std::string& frameName, int amount, bool inSeconds, bool enabled, ButtonCallback handler);
    // What the offer gives, in words of the player's language: "+1 move", "+4 moves", "+10 sec".
    static std::string caption(int amount, bool inSeconds);

    KeloButton* button = nullptr;

private:
    ContinueObject() = default;
};
