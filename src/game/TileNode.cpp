#include "game/TileNode.h"

#include <string>

#include "board/BoardGeometry.h"
#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "services/SoundPlayer.h"
#include "settings/PlayerSettings.h"
#include "widgets/ShaderUtils.h"
#include "widgets/WidgetBuilder.h"

namespace {

constexpr const char* kBackgroundFrame = "bg.png";
constexpr const char* kSelectedBackgroundFrame = "bg_selected.png";
constexpr const char* kRottenFrame = "effectRotten.png";
constexpr const char* kPoisonFrame = "recycle.png";

constexpr float kTileScale = 0.95f;
constexpr float kPictureScale = 0.8f;
constexpr float kSelectedPictureScale = 1.05f;
constexpr float kPictureScaleTime = 0.05f;
// The hint swells the picture by an eighth and back, slowly enough to read as a breath rather
// than a blink.
constexpr float kHintPictureScale = 0.9f;
constexpr float kHintHalfPeriod = 0.5f;
constexpr float kVanishTime = 0.1f;
// A locked or ended tile's picture in a mid grey: dark foods at 0.55 of their luminance alone
// came out near black, which reads as burnt rather than as waiting.
constexpr float kBlurGrey = 0.6f;
constexpr float kBlurLift = 0.3f;
constexpr std::uint8_t kOverlayOpacity = 160;
// With reduced motion a poisoned cell holds still, half way through its blink.
constexpr std::uint8_t kStillPoisonOpacity = 130;
// The symbol badge: a third of the cell, in its lower right corner.
constexpr float kSymbolSide = 0.34f;
constexpr float kSymbolCentre = 0.78f;
// Rows above the bottom from which a reborn tile starts its drop: one above the top row.
constexpr float kDropStartRow = static_cast<float>(board::kSide);

std::string pictureOf(int tileClass) { return convertenum::dynamicObjectImageNameFromClass(tileClass); }
std::string symbolOf(int tileClass) { return "symbol_" + pictureOf(tileClass); }

// A child picture centred at `position`, scaled to fit `bounds` (a missing frame leaves it empty
// and unscaled; the engine logs the name).
engine::Sprite* addPicture(engine::Node* parent, const std::string& frame, const engine::Vec2& position,
                           const engine::Size& bounds) {
    return WidgetBuilder<engine::Sprite>::create(frame, true)
        .setBounds({0.5f, 0.5f}, position, bounds)
        .addToParent(parent);
}

}  // namespace

TileNode* TileNode::create() { return createComponent<TileNode>(); }

void TileNode::initOptions(int tileClass_, const engine::Vec2& gridPosition_) {
    setOpacity(0);
    tileClass = tileClass_;
    setScale(kTileScale);
    const engine::Size size = getContentSize();
    homePosition = getPosition();
    gridPosition = gridPosition_;
    // Both bounds from the width: the cell art is square even if the tile is not.
    const engine::Vec2 centre(size.width * 0.5f, size.height * 0.5f);
    const engine::Size cellBounds(size.width * kTileScale, size.width * kTileScale);
    backgroundImage = addPicture(this, kBackgroundFrame, centre, cellBounds);
    objectImage = addPicture(this, pictureOf(tileClass), centre, cellBounds);
    addSpecialEffectForClass(tileClass);
    // Absolute: the food is drawn at 0.8 of its frame size, replacing the fit above, and every
    // later scale animation of the picture is absolute too.
    objectImage->setScale(kPictureScale);
    symbolImage = addPicture(this, symbolOf(tileClass), {size.width * kSymbolCentre, size.height * (1 - kSymbolCentre)},
                             {size.width * kSymbolSide, size.width * kSymbolSide});
    refreshSymbol();
    selected = false;
    isActive = true;
}

void TileNode::refreshSymbol() {
    if (!symbolImage) return;
    symbolImage->setSpriteFrame(symbolOf(tileClass));
    symbolImage->setVisible(settings::current().tileSymbols);
}

void TileNode::addSpecialEffectForClass(int tileClass_) {
    backgroundImage->stopActionByTag(kPoisonBlinkTag);
    backgroundImage->setOpacity(255);
    const char* overlay = nullptr;
    using tilecode::Modifier;
    switch (tilecode::modifier(tileClass_)) {
        case Modifier::ROTTEN:
            overlay = kRottenFrame;
            break;
        case Modifier::POISONED: {
            poisonKind = tilecode::kind(tileClass_);
            overlay = kPoisonFrame;
            if (settings::current().reducedMotion) {
                backgroundImage->setOpacity(kStillPoisonOpacity);
                break;
            }
            using namespace engine;
            auto* blink =
                RepeatForever::create(Sequence::create({FadeTo::create(0.5f, 10), FadeTo::create(0.5f, 255)}));
            blink->setTag(kPoisonBlinkTag);
            backgroundImage->runAction(blink);
            break;
        }
        case Modifier::PLAIN:
            if (effectImage && effectImage->getParent()) {
                effectImage->removeFromParent();
                effectImage = nullptr;
            }
            return;
        case Modifier::BOMB:  // no overlay of its own: one left from an earlier code stays
        default:
            return;
    }
    if (effectImage) {
        effectImage->setSpriteFrame(overlay);
        return;
    }
    effectImage = addPicture(this, overlay, getLocalCenter(), getContentSize());
    effectImage->setOpacity(kOverlayOpacity);
}

void TileNode::changeTileClass(int tileClass_) {
    tileClass = tileClass_;
    ShaderUtils::removeShaderProgram(objectImage);
    using namespace engine;
    runAction(Sequence::create(
        {FadeTo::create(0.2f, 10), CallFunc::create([this] { showCurrentClass(); }), FadeTo::create(0.2f, 255)}));
}

void TileNode::showCurrentClass() {
    showPictures();
    backgroundImage->setSpriteFrame(kBackgroundFrame);
    objectImage->runAction(engine::ScaleTo::create(kPictureScaleTime, kPictureScale));
    objectImage->setSpriteFrame(pictureOf(tileClass));
    // The overlay follows the code the tile holds now, not the one this change was started with:
    // a tile recycled (or changed again) during the fade must not get a stale overlay, blink or
    // poisonKind.
    addSpecialEffectForClass(tileClass);
    refreshSymbol();
}

void TileNode::setSelected(bool selected_) {
    if (selected == selected_) return;
    selected = selected_;
    if (selected) {
        // A highlight, not a shade: the cell glows with a white rim and the food is lifted, in
        // its own colours, so the selection shows as well to a player who cannot tell colours.
        SoundPlayer::getInstance()->playSound(SoundNames::TILE);
        backgroundImage->setSpriteFrame(kSelectedBackgroundFrame);
        objectImage->runAction(engine::ScaleTo::create(kPictureScaleTime, kSelectedPictureScale));
        ShaderUtils::removeShaderProgram(objectImage);
    } else {
        backgroundImage->setSpriteFrame(kBackgroundFrame);
        objectImage->runAction(engine::ScaleTo::create(kPictureScaleTime, kPictureScale));
        ShaderUtils::removeShaderProgram(objectImage);
    }
}

void TileNode::hideSprite() {
    selected = false;
    runAction(engine::FadeOut::create(0.1f));
    // The tile's own opacity does not reach its pictures: they fade themselves.
    backgroundImage->stopActionByTag(kPoisonBlinkTag);
    for (engine::Sprite* image : {backgroundImage, objectImage, effectImage, symbolImage}) {
        if (!image) continue;
        image->stopActionByTag(kVanishTag);
        engine::Action* fade = engine::FadeOut::create(kVanishTime);
        fade->setTag(kVanishTag);
        image->runAction(fade);
    }
}

void TileNode::showPictures() {
    for (engine::Sprite* image : {backgroundImage, objectImage, effectImage, symbolImage}) {
        if (image) image->stopActionByTag(kVanishTag);
    }
    backgroundImage->setOpacity(255);
    objectImage->setOpacity(255);
    if (symbolImage) symbolImage->setOpacity(255);
    if (effectImage) effectImage->setOpacity(kOverlayOpacity);
}

void TileNode::moveDown(const engine::Vec2& position, const engine::Vec2& gridPosition_) {
    gridPosition = gridPosition_;
    homePosition = position;
    runMove(engine::MoveTo::create(0.15f, position));
}

void TileNode::rebornForPlace(const engine::Vec2& position, const engine::Vec2& gridPosition_, int tileClass_) {
    tileClass = tileClass_;
    homePosition = position;
    gridPosition = gridPosition_;
    ShaderUtils::removeShaderProgram(objectImage);
    showPictures();
    objectImage->setSpriteFrame(pictureOf(tileClass));
    addSpecialEffectForClass(tileClass);
    refreshSymbol();
    backgroundImage->setSpriteFrame(kBackgroundFrame);
    objectImage->runAction(engine::ScaleTo::create(kPictureScaleTime, kPictureScale));

    using namespace engine;
    // The higher the cell, the shorter the drop.
    const Vec2 start(position.x, position.y + getContentSize().height * (kDropStartRow - gridPosition.y));
    runMove(Sequence::create({MoveTo::create(0, start), MoveTo::create(0.2f, position)}));
    runAction(Sequence::create({FadeIn::create(0), FadeTo::create(0, 1)}));
}

void TileNode::runMove(engine::Action* move) {
    // Two moves at once would fight over the position and the one that ends last would win, which
    // is not always the newer one (a drop lasts longer than a fall).
    stopAllActionsByTag(kMoveTag);
    move->setTag(kMoveTag);
    runAction(move);
}

void TileNode::blur() { ShaderUtils::setGrayShader(objectImage, kBlurGrey, kBlurLift); }

void TileNode::removeBlur() { ShaderUtils::removeShaderProgram(objectImage); }

void TileNode::showHint() {
    if (!objectImage || isHinted()) return;
    using namespace engine;
    if (settings::current().reducedMotion) {
        // Held swollen instead of breathing: still an action, so isHinted and hideHint hold.
        auto* hold = ScaleTo::create(kPictureScaleTime, kHintPictureScale);
        auto* held = RepeatForever::create(Sequence::create({hold, DelayTime::create(1.0f)}));
        held->setTag(kHintTag);
        objectImage->runAction(held);
        return;
    }
    auto* pulse = RepeatForever::create(Sequence::create(
        {ScaleTo::create(kHintHalfPeriod, kHintPictureScale), ScaleTo::create(kHintHalfPeriod, kPictureScale)}));
    pulse->setTag(kHintTag);
    objectImage->runAction(pulse);
}

void TileNode::hideHint() {
    if (!isHinted()) return;
    objectImage->stopActionByTag(kHintTag);
    objectImage->setScale(kPictureScale);
}

bool TileNode::isHinted() const { return objectImage && objectImage->getActionByTag(kHintTag); }
