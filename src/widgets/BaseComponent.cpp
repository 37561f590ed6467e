#include "widgets/BaseComponent.h"

#include "engine/Action.h"
#include "engine/Director.h"

BaseComponent* BaseComponent::create() { return createComponent<BaseComponent>(); }

engine::Vec2 BaseComponent::getCenter() const {
    const engine::Rect box = getBoundingBox();
    return {box.origin.x + box.size.width * 0.5f, box.origin.y + box.size.height * 0.5f};
}

engine::Vec2 BaseComponent::getLocalCenter() const {
    const engine::Rect box = getBoundingBox();
    return {box.size.width * 0.5f, box.size.height * 0.5f};
}

engine::Size BaseComponent::getProportionalSize(float a, float b) const {
    return {contentSize_.width * a, contentSize_.height * b};
}

engine::Vec2 BaseComponent::getProportionalPosition(float a, float b) const {
    return {contentSize_.width * a, contentSize_.height * b};
}

engine::Size BaseComponent::getWidthProportionalSize(float a, float b) const {
    return {contentSize_.width * a, contentSize_.width * b};
}

void BaseComponent::addTouchHandler(bool modal) {
    touchListener_ = engine::EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this, modal](engine::Touch* touch, engine::Event*) {
        if (modal) return true;
        // The box is in the parent's space: the touch must be taken there too, or a widget in a
        // layer that does not sit at the screen's origin (the game's board area on a tall
        // screen) claims touches that are not on it.
        const engine::Node* parent = getParent();
        const engine::Vec2 at = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
        return getBoundingBox().containsPoint(at);
    };
    touchListener_->onTouchEnded = [this](engine::Touch*, engine::Event*) { clicked(); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void BaseComponent::removeFromParent(bool animated) {
    if (!animated) {
        engine::Sprite::removeFromParent();
        return;
    }
    using namespace engine;
    runAction(FadeTo::create(0.35f, 10));
    runAction(Sequence::create({ScaleTo::create(0.1f, getScaleX() * 1.1f, getScaleY() * 1.1f), ScaleTo::create(0.2f, 0.0f),
                                CallFunc::create([this] { engine::Sprite::removeFromParent(); })}));
}
