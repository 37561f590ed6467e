/*
 * Counts a level's limit down and reports each new value to the delegate. Seconds fall by a
 * repeating tick; moves fall by decreaseMoveCount, called for a move or by the idle timer.
 * `finished` keeps the end of the limit from being reported twice. The closing count-down works on
 * the same `count` under its own timer, so the other timers must be quiet while it runs.
 */
#include "game/TimeBar.h"

#include <algorithm>

#include <string>

#include "engine/Action.h"
#include "game/BarPictures.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
// Each timer has its own key, so one can be stopped without touching the others.
constexpr const char* kTickKey = "updateTimer";
constexpr const char* kIdleMoveKey = "decreaseMoveTimer";
constexpr const char* kFastCountKey = "fastCountDown";
constexpr float kIdleMoveSeconds = 5.0f;
}  // namespace

void TimeBar::initOptions(int startCount, bool isTime) {
    count = startCount;
    // The delegate has to be set before initOptions to receive this first value. No label exists
    // yet, so only the number is reported here.
    reportCount();
    totalCount = static_cast<float>(startCount);
    isTimeMode = isTime;
    finished = false;
    const float w = contentSize_.width, h = contentSize_.height;

    Sprite* background = barpictures::addWidthFitted(this, "time_flow.png", {0, h * 0.5f}, w);
    ShaderUtils::setGrayShader(background, 0.5f);
    progressBar = barpictures::addLeftFillingBar(this, "time_flow.png", {0, h * 0.5f}, w, 100);
    progressFill = progressBar->getSprite();
    barpictures::addFitted(this, isTime ? "clock.png" : "move_bar.png", {0.5f, 0.5f}, {h * 0.25f, h * 0.5f},
                           {h * 0.85f, h});

    countLabel = Label::createWithTTF(std::to_string(count), FONT_GAME, FONT_SIZE_MAX, {w, h}, TextHAlignment::CENTER,
                                      TextVAlignment::CENTER);
    countLabel->setAnchorPoint({0.5f, 0.5f});
    countLabel->setPosition(w * 0.5f, h * 0.5f);
    countLabel->setTextColor(AppColors::appRedColor());
    addChild(countLabel);

    if (isTimeMode) {
        schedule([this](float dt) { updateTimer(dt); }, 1.0f, kTickKey);
        if (delegate) delegate->timeBarDidBeginCounting();
    } else {
        decreaseMoveInEveryFiveSeconds();
    }
}

void TimeBar::showCount() { countLabel->setString(std::to_string(count)); }

void TimeBar::reportCount() {
    if (delegate) delegate->timeBarDidChangeCount(count);
}

void TimeBar::updateTimer(float) {
    --count;
    reportCount();
    // Zero is still shown for a whole second: from 1, the first tick shows 0 and the second
    // reaches -1 and ends the limit.
    if (count < 0 && !finished) {
        finished = true;
        if (delegate) delegate->timeBarDidEndCounting();
    } else {
        showCount();
        const float from = progressBar->getPercentage();
        // Each tick drains an equal share over the second until the next one: with 60 seconds,
        // about 1.67 percent.
        progressBar->runAction(ProgressFromTo::create(1.0f, from, from - 100.0f / totalCount));
    }
    // From 4, five more ticks lead to -1, where the time is up.
    if (count == 4 && delegate) delegate->timeBarDidReachLastFiveSeconds();
}

void TimeBar::stopTimer() { unschedule(kTickKey); }

void TimeBar::decreaseMoveInEveryFiveSeconds() {
    schedule([this](float dt) { decreaseMoveTimer(dt); }, kIdleMoveSeconds, kIdleMoveKey);
    auto* drain = ProgressTo::create(kIdleMoveSeconds, 0);
    // The tag lets unscheduleMoveDecreaser stop this drain alone.
    drain->setTag(kMoveDrainActionTag);
    progressBar->runAction(drain);
}

void TimeBar::decreaseMoveTimer(float) { decreaseMoveCount(); }

void TimeBar::unscheduleMoveDecreaser() {
    unschedule(kIdleMoveKey);
    progressBar->stopActionByTag(kMoveDrainActionTag);
    progressBar->setPercentage(100);
}

void TimeBar::decreaseMoveCount() {
    if (isTimeMode || finished) return;
    --count;
    reportCount();
    showCount();
    // Moves end at 0 and not below it, since no further move can be made with none left.
    if (count <= 0) {
        finished = true;
        if (delegate) delegate->timeBarDidEndCounting();
        unscheduleMoveDecreaser();
        return;
    }
    // Restarting gives the next move a full five seconds. Without the stop, a move made at second
    // 4 could be followed by an idle charge one second later.
    unscheduleMoveDecreaser();
    decreaseMoveInEveryFiveSeconds();
}

void TimeBar::fastFinishCounting(bool winningMoveUncounted) {
    if (!isTimeMode && winningMoveUncounted && count > 0) {
        --count;
        reportCount();
        showCount();
    }
    // Freezes the fill where it stands. The idle timer goes too, or it would take moves during the
    // count-down; the one-second tick is left to stopTimer.
    progressBar->stopAllActions();
    unschedule(kIdleMoveKey);
    schedule([this](float dt) { fastCountDown(dt); }, 0.2f, kFastCountKey);
}

int TimeBar::stopFastCounting() {
    unschedule(kFastCountKey);
    // The count is -1 once the count-down has run out, and that must return 0 units.
    const int left = std::max(0, count);
    count = 0;
    reportCount();
    showCount();
    return left;
}

void TimeBar::fastCountDown(float) {
    --count;
    reportCount();
    const float sx = getScaleX(), sy = getScaleY();
    countLabel->runAction(Sequence::create({ScaleTo::create(0.1f, sx * 1.2f, sy * 1.2f), ScaleTo::create(0.1f, sx, sy)}));
    // Three units left give three calls of timeBarDidCountOne, at 2, 1 and 0; the tick to -1 only
    // ends the count-down.
    if (count < 0) {
        unschedule(kFastCountKey);
        if (delegate) delegate->timeBarDidEndFastCountDown();
        return;
    }
    if (delegate) delegate->timeBarDidCountOne();
    showCount();
}
