#pragma once
// The game's push button: a sprite-sheet frame with an optional centred title, a squash-and-
// stretch press, a click sound, and the call-back its owner gives it.
//
// Use: create() (through WidgetBuilder), setBounds, initOptions, then add it to its parent.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

class KeloButton;

// What a click does. It receives the button, so one handler can serve several buttons told apart
// by tag. A call-back that captures its owner is safe as long as the owner holds the button
// (a child dies with its parent); one that captures anything else must outlive the button.
using ButtonCallback = std::function<void(KeloButton& button)>;

class KeloButton : public engine::Sprite {
public:
    static constexpr int kPressActionTag = 1000;
    static constexpr int kReleaseActionTag = 1001;
    // More move events than this since the press cancel it.
    static constexpr int kMaxMovesForClick = 6;

    static KeloButton* create();

    // Shows the frame, centres the button at `point` and scales the frame to `size`.
    void setBounds(const std::string& frameName, const engine::Vec2& point, const engine::Size& size);
    // Takes the call-back, whether touches are swallowed, and the title (empty: no label).
    void initOptions(ButtonCallback callback, bool swallowTouches, const std::string& title);
    // Untouchable buttons decline touches; with `dim` they show at opacity 100.
    void isTouchable(bool touchable, bool dim);
    // Where a touch lands on the button, in world (design) points: its resting box, grown about
    // its centre to at least kMinTouchSide a side, so a small picture is still a finger's target.
    engine::Rect touchBox() const;
    // 72 design points: 48 dp on a 360 dp wide phone, the narrowest the game is made for (at the
    // desktop's and the tablet's scale it is more).
    static constexpr float kMinTouchSide = 72.0f;

    // Lays the title out in `area`, a rectangle of the frame in its own points, instead of the
    // middle 0.8 of the frame: for a frame with a picture of its own beside the title.
    void setTitleArea(const engine::Rect& area);

    bool touchable = false;
    engine::Vec2 baseScale{1, 1};
    std::int32_t moveCount = 0;
    engine::Label* titleLabel = nullptr;

private:
    KeloButton() = default;
    bool hitTest(const engine::Vec2& worldPoint) const;
    void onReleased(const engine::Vec2& worldPoint);

    std::shared_ptr<engine::EventListenerTouchOneByOne> listener_;
    ButtonCallback callback_;
};
