#include "game/StarBar.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/Action.h"
#include "game/BarPictures.h"
#include "widgets/AppConstants.h"
#include "widgets/ShaderUtils.h"
#include "widgets/TextSizes.h"

using namespace engine;

namespace {
// The score plate's share of the bar's width and height, a mark's width in bar heights, and the
// gap kept between two marks in bar heights.
constexpr float kPlateShare = 0.36f;
constexpr float kPlateHeightShare = 0.8f;
constexpr float kMarkWidthShare = 0.3f;
constexpr float kMarkGapShare = 0.06f;
constexpr double kPointsPastLastStar = 20;

// Three thresholds, as the level model reads them: a shorter list padded with its last value, an
// empty one 100, 200, 300.
std::array<int, 3> thresholdsOf(const std::vector<int>& list) {
    if (list.empty()) return {100, 200, 300};
    std::array<int, 3> thresholds{};
    for (size_t i = 0; i < thresholds.size(); ++i) thresholds[i] = i < list.size() ? list[i] : list.back();
    return thresholds;
}

// Each mark's centre between the plate's right end and the bar's end: at its threshold's share of
// the last threshold plus 20 points (as the bar fills), then pushed right past a mark before it
// and pulled back left of a mark after it, so marks keep their order a mark's width and a gap
// apart. In doubles: thresholds near the int limits neither overflow nor lose their order.
std::array<float, 3> markPlaces(const std::array<int, 3>& thresholds, float trackStart, float trackEnd, float markWidth) {
    const float spacing = markWidth * (1 + kMarkGapShare / kMarkWidthShare);
    const float lowest = trackStart + markWidth * 0.5f + spacing - markWidth;
    const float highest = trackEnd - markWidth * 0.5f;
    const double full = std::max(1.0, static_cast<double>(thresholds.back()) + kPointsPastLastStar);
    std::array<float, 3> xs{};
    for (size_t i = 0; i < xs.size(); ++i) {
        const double share = std::clamp(static_cast<double>(thresholds[i]) / full, 0.0, 1.0);
        xs[i] = std::clamp(trackStart + static_cast<float>(share) * (highest - trackStart), lowest, highest);
        if (i > 0) xs[i] = std::max(xs[i], xs[i - 1] + spacing);
    }
    xs.back() = std::min(xs.back(), highest);
    for (size_t i = xs.size() - 1; i > 0; --i) xs[i - 1] = std::min(xs[i - 1], xs[i] - spacing);
    return xs;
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

    const float plateWidth = w * kPlateShare;
    pointLabel = barpictures::addCountPlate(this, {0, 0.5f}, {0, h * 0.5f}, {plateWidth, h * kPlateHeightShare}, FONT_SIZE_MED);
    pointLabel->setString("0");

    const float markWidth = h * kMarkWidthShare;
    const std::array<float, 3> xs = markPlaces(thresholds, plateWidth, w, markWidth);
    starLines.clear();
    for (const float x : xs) {
        Sprite* mark = barpictures::addFitted(this, "star_line.png", {0.5f, 1}, {x, h}, {markWidth, h * 1.2f});
        ShaderUtils::showStarEarned(mark, false);
        starLines.push_back(mark);
    }
    // The fill starts under the plate's right end at no points (or just below a first threshold
    // of none or fewer) and leaves the last mark for the bar's end 20 points after it.
    knots_ = {{std::min(0.0, static_cast<double>(thresholds[0]) - 1), plateWidth}};
    for (size_t i = 0; i < xs.size(); ++i) {
        knots_.push_back({std::max(knots_.back().score, static_cast<double>(thresholds[i])), xs[i]});
    }
    knots_.push_back({knots_.back().score + kPointsPastLastStar, w});
    progressBar->setPercentage(fillEdgeFor(0) / w * 100.0f);
}

float StarBar::fillEdgeFor(std::int64_t score) const {
    if (knots_.empty()) return 0;
    const double s = static_cast<double>(score);
    if (s < knots_.front().score) return knots_.front().x;
    for (size_t k = 0; k + 1 < knots_.size(); ++k) {
        const Knot& from = knots_[k];
        const Knot& to = knots_[k + 1];
        // The last knot at or below the score: the next is above it, so the span is not empty.
        if (s >= from.score && s < to.score) {
            return from.x + static_cast<float>((s - from.score) / (to.score - from.score)) * (to.x - from.x);
        }
    }
    return knots_.back().x;
}

void StarBar::setPoint(int newPoint) {
    point = newPoint;
    pointLabel->setString(std::to_string(point));
    for (size_t i = 0; i < starPointList.size() && i < starLines.size(); ++i) {
        if (starPointList[i] > point) continue;
        ShaderUtils::showStarEarned(starLines[i], true);
        starCount = static_cast<int>(i) + 1;
    }
    const float w = contentSize_.width;
    if (w > 0) progressBar->runAction(ProgressTo::create(0.2f, fillEdgeFor(point) / w * 100.0f));
}

void StarBar::addPoint(int amount) {
    if (amount == 12) {
        // A long count-down's units come faster than a pulse lasts: each pulse starts from the
        // bar's own scale, not from where the last one had swollen it to.
        if (Action* running = getActionByTag(kPulseActionTag)) {
            stopAction(running);
        } else {
            restScale_ = {getScaleX(), getScaleY()};
        }
        const float sx = restScale_.x, sy = restScale_.y;
        Action* pulse = Sequence::create({ScaleTo::create(0.08f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.08f, sx, sy)});
        pulse->setTag(kPulseActionTag);
        runAction(pulse);
    }
    setPoint(point + amount);
}
