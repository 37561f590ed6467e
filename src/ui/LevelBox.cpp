/*
 * Builds one box of the level grid from back to front: background, frame, number, picture button
 * and, for an opened level, three stars. Everything is measured from the box's size, so that must
 * be set first. A null info ends the work early, with the button blurred and still locked.
 */
#include "ui/LevelBox.h"

#include <string>

#include "engine/Action.h"
#include "ui/LevelPicture.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

// Call it once per box: a second call would add every child again and append three more stars.
void LevelBox::initOptions(ButtonCallback callback, const PlayerLevelInfo* info, GameLevel* shown, int index,
                           bool newest) {
    level = shown;
    const float w = contentSize_.width, h = contentSize_.height;
    const Vec2 centre = getProportionalPosition(0.5f, 0.5f);

    highlight = WidgetBuilder<Sprite>::create("frameBg.png", true).setBounds({0.5f, 0.5f}, centre, {w * 0.99f, h * 0.99f}).addToParent(this);
    if (newest) {
        // The sprite's own colour is read before the tint starts, so each five-second round ends
        // where it began.
        const Color3B own = highlight->getColor();
        auto* pulse = RepeatForever::create(Sequence::create({TintTo::create(2.5f, 0, 140, 15), TintTo::create(2.5f, own.r, own.g, own.b)}));
        pulse->setTag(kPulseActionTag);
        highlight->runAction(pulse);
    }
    WidgetBuilder<Sprite>::create("frame.png", true).setBounds({0.5f, 0.5f}, centre, {w, h}).addToParent(this);

    // Level 3 of map 2 shows (2 - 1) * 15 + 3 = 18.
    Label* number = WidgetBuilder<Label>::createWithTTF(std::to_string(globalNumber(*level)), FONT_GAME, FONT_SIZE_MED)
                        .setBounds({0.5f, 0.5f}, getProportionalPosition(0.12f, 0.89f), {w * 0.35f, h * 0.2f})
                        .setTextAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER)
                        .addToParent(this);
    number->setTextColor(AppColors::appRedColor());

    button = WidgetBuilder<KeloButton>::create().getObject();
    button->setBounds(levelPictureFrame(*level), centre, {w * 0.6f, h * 0.6f});
    button->setTag(index);
    button->initOptions(std::move(callback), false, "");
    // Locked until the last line, which only an opened level reaches.
    button->isTouchable(false, true);
    addChild(button);

    if (!info) {
        ShaderUtils::setBlurShader(button);
        return;
    }
    // Centres at 0.25, 0.5 and 0.75 of the width, each star 0.25 wide, so they touch without
    // overlapping. With two stars won, k = 0 and 1 show as earned and k = 2 does not.
    for (int k = 0; k < 3; ++k) {
        Sprite* star = WidgetBuilder<Sprite>::create("star.png", true)
                           .setBounds({0.5f, 0.5f}, {w * 0.25f + w * 0.25f * static_cast<float>(k), h * 0.08f}, {w * 0.25f, w * 0.25f})
                           .addToParent(this);
        ShaderUtils::showStarEarned(star, k < info->stars);
        stars.push_back(star);
    }
    button->isTouchable(true, true);
}
