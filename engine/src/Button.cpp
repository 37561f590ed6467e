/*
 * A clickable node made of up to three picture sprites and an optional text label. init builds one
 * touch listener whose lambdas set pressed_, refresh the pictures through showState and then run
 * the user's callbacks; onEnter hands that listener to the event dispatcher. Pictures and title
 * are children drawn behind and in front of the button itself, and both are refitted whenever the
 * content size changes. The title label is created on first need, so font settings made earlier
 * wait in fields.
 */
#include "engine/Button.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

namespace engine {
namespace {
// An empty name gives null, which the rest of the class treats as "no picture for this state".
Sprite* pictureOf(const std::string& name, bool fromSpriteFrames) {
    if (name.empty()) return nullptr;
    return fromSpriteFrames ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}
}  // namespace

// The result is autoreleased: a caller that keeps it must retain it or add it to a parent before
// the pool drains.
Button* Button::create() {
    auto* button = new Button();
    button->autorelease();
    button->init();
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       bool fromSpriteFrames) {
    Button* button = create();
    button->normal_ = pictureOf(normal, fromSpriteFrames);
    button->pressedSprite_ = pictureOf(pressed, fromSpriteFrames);
    button->disabled_ = pictureOf(disabled, fromSpriteFrames);
    for (Sprite* sprite : {button->normal_, button->pressedSprite_, button->disabled_}) {
        if (!sprite) continue;
        sprite->setAnchorPoint({0, 0});
        // Order -1 puts the pictures behind the title, which is added at order 1.
        button->Node::addChild(sprite, -1);
    }
    // Must follow the assignment of the sprites, because setContentSize scales the pressed and
    // disabled pictures to the size of the normal one.
    if (button->normal_) button->setContentSize(button->normal_->getContentSize());
    button->showState();
    return button;
}

void Button::init() {
    setAnchorPoint({0.5f, 0.5f});
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    // Returning false leaves the touch unclaimed, so listeners further down still get their chance
    // at it.
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!enabled_ || !isVisible() || !hit(touch->getLocation())) return false;
        pressed_ = true;
        showState();
        if (touchCallback_) touchCallback_(this, TouchEventType::BEGAN);
        return true;
    };
    listener_->onTouchMoved = [this](Touch* touch, Event*) {
        const bool inside = hit(touch->getLocation());
        // Sliding off the button and back toggles the pressed look; showState runs just when the
        // finger crosses the edge.
        if (inside != pressed_) {
            pressed_ = inside;
            showState();
        }
        if (touchCallback_) touchCallback_(this, TouchEventType::MOVED);
    };
    listener_->onTouchEnded = [this](Touch* touch, Event*) {
        const bool inside = hit(touch->getLocation());
        pressed_ = false;
        showState();
        // Keep the button alive through call-backs that remove it.
        RefPtr<Button> keep(this);
        // A release outside, or on a button disabled during the touch, reports CANCELED and no
        // click. Otherwise ENDED comes before the click callback.
        if (inside && enabled_) {
            if (touchCallback_) touchCallback_(this, TouchEventType::ENDED);
            if (clickCallback_) clickCallback_(this);
        } else if (touchCallback_) {
            touchCallback_(this, TouchEventType::CANCELED);
        }
    };
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        pressed_ = false;
        showState();
        if (touchCallback_) touchCallback_(this, TouchEventType::CANCELED);
    };
}

void Button::onEnter() {
    Node::onEnter();
    // The dispatcher ignores a listener that is still registered, so entering again adds no
    // duplicate.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

bool Button::hit(Vec2 world) const {
    const Rect box = getNodeToWorldTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
    return box.containsPoint(world);
}

// A disabled picture wins over a pressed one; a state without its own picture falls back to the
// normal one.
void Button::showState() {
    Sprite* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (pressed_ && pressedSprite_) shown = pressedSprite_;
    for (Sprite* sprite : {normal_, pressedSprite_, disabled_}) {
        if (sprite) sprite->setVisible(sprite == shown);
    }
    // Without a pressed picture the normal one darkens a little while pressed.
    if (normal_ && !pressedSprite_) normal_->setColor(pressed_ ? Color3B(200, 200, 200) : Color3B::white());
}

void Button::setContentSize(const Size& size) {
    Node::setContentSize(size);
    for (Sprite* sprite : {normal_, pressedSprite_, disabled_}) {
        // Sprites without a size are skipped, as they would cause a division by zero.
        if (!sprite || sprite->getContentSize().width <= 0 || sprite->getContentSize().height <= 0) continue;
        // A 50 wide picture on a 100 wide button gets a horizontal scale of 2; the axes scale
        // independently.
        sprite->setScale(size.width / sprite->getContentSize().width, size.height / sprite->getContentSize().height);
    }
    layoutTitle();
}

void Button::layoutTitle() {
    if (!title_) return;
    title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void Button::setTitleText(const std::string& text) {
    if (!title_) {
        title_ = Label::createWithTTF(text, titleFont_, titleSize_, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER);
        title_->setAnchorPoint({0.5f, 0.5f});
        Node::addChild(title_, 1);
        layoutTitle();
        return;
    }
    title_->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& fontFile) {
    titleFont_ = fontFile;
    if (title_) title_->setTTFConfig(titleFont_, titleSize_);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) title_->setTTFConfig(titleFont_, titleSize_);
}

void Button::setTitleColor(const Color3B& color) {
    // The colour is stored in the label alone, so an empty title is created to hold it.
    if (!title_) setTitleText("");
    title_->setTextColor({color.r, color.g, color.b, 255});
}

void Button::setTitleAlignment(int horizontal, int vertical) {
    if (!title_) setTitleText("");
    // 0 means left or top, 2 right or bottom, and any other value centre.
    title_->setAlignment(horizontal == 0 ? TextHAlignment::LEFT : horizontal == 2 ? TextHAlignment::RIGHT : TextHAlignment::CENTER,
                         vertical == 0 ? TextVAlignment::TOP : vertical == 2 ? TextVAlignment::BOTTOM : TextVAlignment::CENTER);
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) pressed_ = false;
    showState();
}

void Button::setSwallowTouches(bool swallow) { listener_->setSwallowTouches(swallow); }

}  // namespace engine
