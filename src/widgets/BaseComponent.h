#pragma once
// The image node nearly every widget and dialog derives from: layout in fractions of its own
// size, a touch barrier, and an animated removal.
#include <memory>

#include "engine/Event.h"
#include "engine/Sprite.h"

class BaseComponent : public engine::Sprite {
public:
    static BaseComponent* create();

    // The centre in the parent's coordinates, and in the widget's own.
    engine::Vec2 getCenter() const;
    engine::Vec2 getLocalCenter() const;
    // (width x a, height x b).
    engine::Size getProportionalSize(float a, float b) const;
    // (width x a, height x b) in the widget's own coordinates: a child placed there sits at
    // fraction (a, b) of it.
    engine::Vec2 getProportionalPosition(float a, float b) const;
    // (width x a, width x b): both fractions of the width, so (0.12, 0.12) is a square.
    engine::Size getWidthProportionalSize(float a, float b) const;

    // Claims touches inside the widget's box, or every touch when modal.
    void addTouchHandler(bool modal);
    // Called when a claimed touch ends. Does nothing.
    virtual void clicked() {}

    // Detaches at once, or after the pop-out: fade to 10 over 0.35 s while scaling to 1.1 x
    // over 0.1 s and to 0 over 0.2 s.
    virtual void removeFromParent(bool animated);
    using engine::Sprite::removeFromParent;

    // Public so createComponent<T>() can make any subclass; use create() elsewhere.
    BaseComponent() = default;

protected:
    std::shared_ptr<engine::EventListenerTouchOneByOne> touchListener_;
};

// Makes a component subclass the way every widget is made: an empty image node, autoreleased.
template <typename T>
T* createComponent() {
    T* component = new T();
    component->autorelease();
    return component;
}
