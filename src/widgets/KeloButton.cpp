#include "widgets/KeloButton.h"

#include <algorithm>

#include <cmath>

#include "engine/Action.h"
#include "engine/Director.h"
#include "services/SoundPlayer.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"

using namespace engine;

KeloButton* KeloButton::create() {
    auto* button = new KeloButton();
    button->autorelease();
    button->setAnchorPoint({0.5f, 0.5f});
    return button;
}

void KeloButton::setBounds(const std::string& frameName, const Vec2& point, const Size& size) {
    setSpriteFrame(frameName);
    setPosition(point);
    const Size frame = getContentSize();
    baseScale = {frame.width > 0 ? size.width / frame.width : 1.0f, frame.height > 0 ? size.height / frame.height : 1.0f};
    setScale(baseScale.x, baseScale.y);
}

void KeloButton::initOptions(ButtonCallback callback, bool swallowTouches, const std::string& title) {
    touchable = true;
    callback_ = std::move(callback);
    if (!title.empty()) {
        const Size frame = getContentSize();
        titleLabel = Label::createWithTTF(title, FONT_GAME, FONT_SIZE_MAX);
        titleLabel->setAnchorPoint({0.5f, 0.5f});
        setTitleArea(Rect(frame.width * 0.1f, frame.height * 0.1f, frame.width * 0.8f, frame.height * 0.8f));
        titleLabel->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
        addChild(titleLabel);
    }

    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallowTouches);
    listener_->onTouchBegan = [this](Touch* touch, Event*) {
        if (!touchable || !hitTest(touch->getLocation())) return false;
        moveCount = 0;
        stopActionByTag(kReleaseActionTag);
        auto* press = ScaleTo::create(0.2f, baseScale.x * 0.8f, baseScale.y * 0.8f);
        press->setTag(kPressActionTag);
        runAction(press);
        return true;
    };
    listener_->onTouchMoved = [this](Touch*, Event*) { ++moveCount; };
    listener_->onTouchEnded = [this](Touch* touch, Event*) { onReleased(touch->getLocation()); };
    // The system took the touch away (the window lost focus, a call came in): the finger never
    // lifted on the button, so nothing is pressed.
    listener_->onTouchCancelled = [this](Touch*, Event*) {
        stopActionByTag(kPressActionTag);
        setScale(baseScale.x, baseScale.y);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void KeloButton::onReleased(const Vec2& worldPoint) {
    if (!touchable) return;
    stopActionByTag(kPressActionTag);
    if (moveCount > kMaxMovesForClick) {
        setScale(baseScale.x, baseScale.y);
        return;
    }
    const float bx = baseScale.x, by = baseScale.y;
    if (!hitTest(worldPoint)) {
        auto* bounce = Sequence::create({ScaleTo::create(0.1f, bx / 0.8f, by / 0.8f), ScaleTo::create(0.1f, bx, by)});
        bounce->setTag(kReleaseActionTag);
        runAction(bounce);
        return;
    }
    auto* jelly = Sequence::create({ScaleTo::create(0.1f, bx / 0.8f, by / 0.8f), ScaleTo::create(0.2f, bx * 0.92f, by * 0.72f),
                                    ScaleTo::create(0.1f, bx * 1.02f, by * 1.17f), ScaleTo::create(0.2f, bx, by)});
    jelly->setTag(kReleaseActionTag);
    runAction(jelly);
    // The call-back may remove the button; it stays alive until the frame ends. It may also
    // give the button a new call-back, so the one running is a copy.
    if (callback_) {
        const ButtonCallback callback = callback_;
        callback(*this);
    }
    SoundPlayer::getInstance()->playSound(SoundNames::BUTTON_CLICK);
}

void KeloButton::setTitleArea(const Rect& area) {
    if (!titleLabel) return;
    titleLabel->setPosition(area.getMidX(), area.getMidY());
    titleLabel->setMaxLineWidth(area.size.width);
    titleLabel->setMaxHeight(area.size.height);
}

void KeloButton::isTouchable(bool touchableNow, bool dim) {
    touchable = touchableNow;
    setOpacity(!touchable && dim ? 100 : 255);
}

engine::Rect KeloButton::touchBox() const {
    // The button's resting box, not its current one: the press shrinks the picture to 0.8, and a
    // finger that came down near an edge must still be on the button when it lifts. The box goes
    // to world space whole, so a button in a scaled or moved parent is hit where it is drawn.
    const Size size = getContentSize();
    const Vec2 anchor = getAnchorPoint();
    const float width = size.width * std::abs(baseScale.x), height = size.height * std::abs(baseScale.y);
    const Rect resting(getPositionX() - anchor.x * width, getPositionY() - anchor.y * height, width, height);
    const Node* parent = getParent();
    const Rect box = parent ? parent->getNodeToWorldTransform().applyToRect(resting) : resting;
    const float grownWidth = std::max(box.size.width, kMinTouchSide), grownHeight = std::max(box.size.height, kMinTouchSide);
    return Rect(box.getMidX() - grownWidth / 2, box.getMidY() - grownHeight / 2, grownWidth, grownHeight);
}

bool KeloButton::hitTest(const Vec2& worldPoint) const { return touchBox().containsPoint(worldPoint); }
