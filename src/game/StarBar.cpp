#include "game/StarBar.h"

#include <array>
#include <string>

#include "engine/Action.h"
#include "game/BarPictures.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
// Three thresholds, as the level model reads them: a shorter list padded with its last value, an
// empty one 100, 200, 300.
std::array<int, 3> thresholdsOf(const std::vector<int>& list) {
    if (list.empty()) return {100, 200, 300};
    std::array<int, 3> thresholds{};
    for (size_t i = 0; i < thresholds.size(); ++i) thresholds[i] = i < list.size() ? list[i] : list.back();
    return thresholds;
}
}  // namespace

void StarBar::initOptions(const std::vector<int>& list) {
    const std::array<int, 3> thresholds = thresholdsOf(list);
    starPointList.assign(thresholds.begin(), thresholds.end());
    point = 0;
    starCount = 0;
    const float w = contentSize_.width, h = contentSize_.height;

    Sprite* background = barpictures::addWidthFitted(this, "star_flow.png", {0, h * 0.5f}, w);
    ShaderUtils::setGrayShader(background, 0.5f);
    progressBar = barpictures::addLeftFillingBar(this, "star_flow.png", {0, h * 0.5f}, w, 0);

    pointLabel = Label::createWithTTF("0", FONT_GAME, FONT_SIZE_MED, {w, h}, TextHAlignment::CENTER, TextVAlignment::CENTER);
    pointLabel->setAnchorPoint({0.5f, 0.5f});
    pointLabel->setPosition(w * 0.5f, h * 0.5f);
    pointLabel->setTextColor(AppColors::appRedColor());
    addChild(pointLabel);

    starLines.clear();
    for (const int threshold : thresholds) {
        const float x = w * static_cast<float>(threshold) / fullLength();
        Sprite* mark = barpictures::addFitted(this, "star_line.png", {0.5f, 1}, {x, h}, {h * 0.3f, h * 1.2f});
        ShaderUtils::showStarEarned(mark, false);
        starLines.push_back(mark);
    }
}

void StarBar::setPoint(int newPoint) {
    point = newPoint;
    pointLabel->setString(std::to_string(point));
    for (size_t i = 0; i < starPointList.size() && i < starLines.size(); ++i) {
        if (starPointList[i] > point) continue;
        ShaderUtils::showStarEarned(starLines[i], true);
        starCount = static_cast<int>(i) + 1;
    }
    progressBar->runAction(ProgressTo::create(0.2f, static_cast<float>(point) / fullLength() * 100.0f));
}

void StarBar::addPoint(int amount) {
    if (amount == 12) {
        const float sx = getScaleX(), sy = getScaleY();
        runAction(Sequence::create({ScaleTo::create(0.08f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.08f, sx, sy)}));
    }
    setPoint(point + amount);
}
