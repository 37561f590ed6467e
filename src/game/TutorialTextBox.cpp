#include "game/TutorialTextBox.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "services/Localization.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"

using namespace engine;

TutorialTextBox* TutorialTextBox::create() {
    auto* box = new TutorialTextBox();
    box->autorelease();
    return box;
}

void TutorialTextBox::initOptions() {
    const Size size = getContentSize();
    setSpriteFrame("wood_asset.png");
    // The picture is stretched to the size the builder gave; the text is not: it is laid out in
    // that size's points and undoes the stretch, so a wide, low box keeps its letters' shape.
    const Size own = getContentSize();
    const float sx = own.width > 0 && size.width > 0 ? size.width / own.width : 1;
    const float sy = own.height > 0 && size.height > 0 ? size.height / own.height : 1;
    setScale(sx, sy);
    setContentSize(own);
    // Right of the chef the board is drawn with, and inside its rim.
    textLabel = Label::createWithTTF(Localization::getInstance()->localize("TUT_0"), FONT_GAME, FONT_SIZE_MED,
                                     {size.width * 0.56f, size.height * 0.72f}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    textLabel->setAnchorPoint({0.5f, 0.5f});
    textLabel->setPosition(own.width * 0.65f, own.height * 0.53f);
    textLabel->setScale(1 / sx, 1 / sy);
    addChild(textLabel);

    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* touch, Event*) {
        const Size own = getContentSize();
        return Rect(0, 0, own.width, own.height).containsPoint(convertToNodeSpace(touch->getLocation()));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void TutorialTextBox::changeText(const std::string& text) {
    // Taken before the fold starts, as the unfold has to return to it: a height scale of 0.8 goes
    // to 0, the text changes unseen, then back to 0.8.
    const float sx = getScaleX(), sy = getScaleY();
    runAction(Sequence::create({ScaleTo::create(0.3f, sx, 0.0f), CallFunc::create([this, text] { textLabel->setString(text); }),
                                ScaleTo::create(0.3f, sx, sy)}));
}
