#include "game/StarBar.h"

#include <string>

#include "engine/Action.h"
#include "game/BarPictures.h"
#include "widgets/AppColors.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"

using namespace engine;

void StarBar::initOptions(const std::vector<int>& list) {
    starPointList = list;
    if (starPointList.empty()) starPointList = {100, 200, 300};
    while (starPointList.size() < 3) starPointList.push_back(starPointList.back());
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
    for (int i = 0; i < 3; ++i) {
        const float x = w * static_cast<float>(starPointList[static_cast<size_t>(i)]) / fullLength();
        Sprite* mark = barpictures::addFitted(this, "star_line.png", {0.5f, 1}, {x, h}, {h * 0.3f, h * 1.2f});
        ShaderUtils::setBlurShader(mark);
        starLines.push_back(mark);
    }
}

void StarBar::setPoint(int newPoint) {
    point = newPoint;
    pointLabel->setString(std::to_string(point));
    for (int i = 0; i < 3; ++i) {
        if (starPointList[static_cast<size_t>(i)] <= point) {
            ShaderUtils::removeShaderProgram(starLines[static_cast<size_t>(i)]);
            starCount = i + 1;
        }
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
