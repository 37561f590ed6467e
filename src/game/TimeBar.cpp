#include "game/TimeBar.h"

#include <string>

#include "engine/Action.h"
#include "game/BarPictures.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
constexpr float kIdleMoveSeconds = 5.0f;
constexpr float kTickSlideSeconds = 0.2f;
}  // namespace

void TimeBar::initOptions(int startCount, bool isTime) {
    count = startCount;
    totalCount = static_cast<float>(startCount);
    isTimeMode = isTime;
    const float w = contentSize_.width, h = contentSize_.height;

    Sprite* background = barpictures::addWidthFitted(this, "time_flow.png", {0, h * 0.5f}, w);
    ShaderUtils::setGrayShader(background, 0.5f);
    progressBar = barpictures::addLeftFillingBar(this, "time_flow.png", {0, h * 0.5f}, w, 100);
    progressFill = progressBar->getSprite();
    // The icon overlaps the bar's left end but stays inside the bar's box, which the scene keeps
    // off the screen's edge.
    barpictures::addFitted(this, isTime ? "clock.png" : "move_bar.png", {0, 0.5f}, {0, h * 0.5f}, {h * 0.85f, h});
    countLabel = barpictures::addCountPlate(this, {0.5f, 0.5f}, {w * 0.56f, h * 0.5f}, {w * 0.36f, h * 0.8f}, FONT_SIZE_MAX);
    countLabel->setString(std::to_string(count));
    if (!isTimeMode) drainForIdleMove();
}

void TimeBar::showCount(int left, Change change) {
    count = left;
    countLabel->setString(std::to_string(count));
    switch (change) {
        case Change::TICK: {
            // To the share of the seconds left, quickly: drained over the second after the tick,
            // the bar would lag a whole second, which is a fifth of a short continue's bar.
            progressBar->stopAllActions();
            const float from = progressBar->getPercentage();
            if (totalCount > 0) progressBar->runAction(ProgressFromTo::create(kTickSlideSeconds, from, 100.0f * static_cast<float>(left) / totalCount));
            break;
        }
        case Change::MOVE:
            drainForIdleMove();
            break;
        case Change::WON:
            draining_ = false;
            progressBar->stopAllActions();
            break;
        case Change::CLOSING: {
            draining_ = false;
            progressBar->stopAllActions();
            const float sx = getScaleX(), sy = getScaleY();
            countLabel->stopAllActions();  // units may come faster than a pulse lasts
            countLabel->runAction(Sequence::create({ScaleTo::create(0.1f, sx * 1.2f, sy * 1.2f), ScaleTo::create(0.1f, sx, sy)}));
            break;
        }
    }
}

void TimeBar::drainForIdleMove() {
    progressBar->stopActionByTag(kMoveDrainActionTag);
    progressBar->setPercentage(100);
    draining_ = count > 0;
    if (draining_ && !paused_) drainFromHere();
}

void TimeBar::drainFromHere() {
    auto* drain = ProgressTo::create(kIdleMoveSeconds * progressBar->getPercentage() / 100.0f, 0);
    drain->setTag(kMoveDrainActionTag);
    progressBar->runAction(drain);
}

void TimeBar::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (!draining_) return;
    if (paused) {
        progressBar->stopActionByTag(kMoveDrainActionTag);
    } else {
        drainFromHere();
    }
}
