/*
 * Builds the pieces the bars are made of, each created, placed and attached to the given parent in
 * one call. Pictures are sized by scale, so the frame is set first: it gives the node the natural
 * size that the wanted one is divided by.
 */
#include "game/BarPictures.h"

#include "widgets/AppConstants.h"

namespace barpictures {
namespace {
// One factor for both axes keeps the proportions: a picture 200 wide fitted to 150 gets 0.75. A
// node without a width keeps scale 1 rather than dividing by zero.
float uniformScaleFor(const engine::Node* node, float width) {
    const float own = node->getContentSize().width;
    return own > 0 ? width / own : 1.0f;
}
}  // namespace

engine::Sprite* addFitted(engine::Node* parent, const std::string& frame, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Size size) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setSpriteFrame(frame);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    const engine::Size own = sprite->getContentSize();
    // The axes scale separately, so the shape may change: a 100 x 50 frame in a 200 x 50 box gets
    // 2 and 1.
    if (own.width > 0 && own.height > 0) sprite->setScale(size.width / own.width, size.height / own.height);
    parent->addChild(sprite);
    return sprite;
}

engine::Sprite* addWidthFitted(engine::Node* parent, const std::string& frame, engine::Vec2 position, float width) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setSpriteFrame(frame);
    sprite->setAnchorPoint({0, 0.5f});
    sprite->setPosition(position);
    sprite->setScale(uniformScaleFor(sprite, width));
    parent->addChild(sprite);
    return sprite;
}

engine::ProgressBar* addLeftFillingBar(engine::Node* parent, const std::string& frame, engine::Vec2 position,
                                       float width, float percentage) {
    engine::Sprite* fill = engine::Sprite::create();
    fill->setSpriteFrame(frame);
    engine::ProgressBar* bar = engine::ProgressBar::create(fill);
    // The midpoint pins the fill to the left edge, and the change rate lets only the width follow
    // the percentage.
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(percentage);
    bar->setAnchorPoint({0, 0.5f});
    bar->setPosition(position);
    bar->setScale(uniformScaleFor(bar, width));
    parent->addChild(bar);
    return bar;
}

engine::Label* addCountPlate(engine::Node* parent, engine::Vec2 anchor, engine::Vec2 position, engine::Size size,
                             float fontSize) {
    addFitted(parent, "goalBallTxt.png", anchor, position, size);
    // Beside the plate, not on it: a plate stretched to another shape would stretch its digits too.
    // Inside the plate's rounded rim.
    auto* label = engine::Label::createWithTTF("", FONT_GAME, fontSize, {size.width * 0.86f, size.height * 0.8f},
                                               engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    label->setAnchorPoint({0.5f, 0.5f});
    // The position is where the plate's anchor lies, so the label moves from there to the plate's
    // middle: with anchor (0, 0.5), a 100 x 40 plate at (10, 20) puts it at (60, 20).
    label->setPosition(position.x + (0.5f - anchor.x) * size.width, position.y + (0.5f - anchor.y) * size.height);
    parent->addChild(label);
    return label;
}

}  // namespace barpictures
