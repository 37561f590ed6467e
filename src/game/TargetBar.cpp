/*
 * Draws a mission's ball, picture, tick and count plate, then answers each new total with fresh
 * text, a rising "+1" and a swell of the bar. initOptions has to run first: it creates the nodes
 * and stores the mission pointer, which is read again at each count, so the mission must outlive
 * the counting.
 */
#include "game/TargetBar.h"

#include "content/convertenum.h"
#include "engine/Action.h"
#include "game/BarPictures.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/TextSizes.h"

using namespace engine;

void TargetBar::initOptions(const GameMission* shown, float w, float h) {
    mission = shown;
    collectedTotal = 0;
    finished = false;

    barpictures::addFitted(this, "goalBall.png", {0.5f, 0.5f}, {w * 0.5f, h - w * 0.5f}, {w, w});
    barpictures::addFitted(this, convertenum::missionObjectImageName(mission->missionObject), {0.5f, 0.5f},
                           {w * 0.5f, h - w * 0.5f}, {w * 0.8f, w * 0.8f});
    doneMark = barpictures::addFitted(this, "goalDone.png", {1, 0}, {w, h - w}, {w * 0.5f, w * 0.5f});
    doneMark->setOpacity(0);
    countLabel = barpictures::addCountPlate(this, {0, 0}, {0, 0}, {w, w * 0.3f}, FONT_SIZE_MIN);
    showCount(0);
}

void TargetBar::showCount(int shown) {
    countLabel->setString(std::to_string(shown) + "/" + std::to_string(mission->missionCount));
}

void TargetBar::showCollected(int total) {
    collectedTotal = total;
    showCount(collectedTotal);
    // Totals may go on past the wanted number; the flag keeps the tick from fading in and swelling
    // again.
    if (collectedTotal >= mission->missionCount && !finished) {
        finished = true;
        doneMark->runAction(FadeTo::create(0.25f, 255));
        const float sx = doneMark->getScaleX(), sy = doneMark->getScaleY();
        doneMark->runAction(Sequence::create({ScaleTo::create(0.2f, sx * 2, sy * 2), ScaleTo::create(0.2f, sx, sy)}));
    }
    showBonus();
    pulse();
}

int TargetBar::noise(int min, int max) {
    // xorshift32: plenty for where a label lands.
    noise_ ^= noise_ << 13;
    noise_ ^= noise_ >> 17;
    noise_ ^= noise_ << 5;
    // For (-5, 5) the remainder by 11 is 0 to 10, giving -5 to 5.
    return min + static_cast<int>(noise_ % static_cast<std::uint32_t>(max - min + 1));
}

void TargetBar::showBonus() {
    const int a = noise(-5, 5), b = noise(-5, 5);
    Label* bonus = Label::createWithTTF("+1", FONT_GAME, FONT_SIZE_MAX, contentSize_, TextHAlignment::CENTER,
                                        TextVAlignment::CENTER);
    bonus->setTextColor(AppColors::appBonusColor());
    // The anchor runs from 0 to 1 on both axes: a = 5 gives x = 1.0 and puts the label half its
    // width left of centre.
    bonus->setAnchorPoint({0.5f + 0.1f * static_cast<float>(a), 0.5f + 0.1f * static_cast<float>(b)});
    bonus->setPosition(contentSize_.width * 0.5f, contentSize_.height * 0.5f);
    addChild(bonus);
    const float rise = static_cast<float>(noise(40, 60));
    // The rise takes 1 to 2 seconds but the label goes after 1, so a slow one is cut short.
    bonus->runAction(MoveBy::create(0.2f * static_cast<float>(noise(5, 10)), {0, rise}));
    bonus->runAction(Sequence::create({FadeTo::create(1.0f, 50), CallFunc::create([bonus] { bonus->removeFromParent(); })}));
}

void TargetBar::pulse() {
    // Both scales are absolute, so pulses in quick succession do not add up.
    runAction(Sequence::create({ScaleTo::create(0.05f * static_cast<float>(noise(2, 4)), 1.2f), ScaleTo::create(0.1f, 1.0f)}));
}
