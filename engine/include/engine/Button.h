/*
 * Declares a node that combines optional picture sprites and a title label with an enabled flag, a
 * pressed flag and a touch listener. Callers learn of input through two separate call-backs, one
 * told the phase of the touch and one for plain clicks.
 */
#pragma once
// A push button with three pictures (normal, pressed, disabled; sprite-sheet frames or files)
// and an optional title. A button without pictures is just its title in a touchable box.
#include <functional>
#include <memory>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"

namespace engine {

class Label;
class Sprite;

class Button : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;

    static Button* create();
    // Names are taken as sprite-sheet frames by default; pass false for files.
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          bool fromSpriteFrames = true);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontFile);
    void setTitleFontSize(float size);
    void setTitleColor(const Color3B& color);
    void setTitleAlignment(int horizontal, int vertical);  // 0 start, 1 centre, 2 end
    // title_ starts null, so check the result unless a title is known to exist.
    Label* getTitleLabel() const { return title_; }

    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return pressed_; }
    void setSwallowTouches(bool swallow);

    // Holds one call-back, despite the name: a second call replaces the first, and an empty
    // function removes it. The click call-back below works the same way.
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    void setContentSize(const Size& size) override;
    void onEnter() override;

protected:
    Button() = default;

private:
    void init();
    void showState();
    bool hit(Vec2 world) const;
    void layoutTitle();

    Sprite* normal_ = nullptr;
    Sprite* pressedSprite_ = nullptr;
    Sprite* disabled_ = nullptr;
    Label* title_ = nullptr;
    // Held beside title_, which starts null, so font and size have a place before a label exists.
    std::string titleFont_;
    float titleSize_ = 14;
    bool enabled_ = true;
    bool pressed_ = false;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    std::shared_ptr<EventListenerTouchOneByOne> listener_;
};

}  // namespace engine
