/*
 * Measures a list of touch boxes for size and spacing. One pass over the targets checks their
 * sides, and an inner pass compares each pair once; missed limits become text lines in the report,
 * while the extremes are kept even when nothing fails.
 */
#include "accessibility/TouchTargets.h"

#include <algorithm>
#include <cstdio>

namespace accessibility {
namespace {
// What float arithmetic of design points may lose: 72 points at two thirds of a dp each must pass.
constexpr float kSlackDp = 0.05f;

std::string figure(float dp) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dp", static_cast<double>(dp));
    return text;
}
}  // namespace

// With edges 0 to 48 and 56 to 104 across and the same rows, dx is 8 and dy is -48, so the gap is
// 8. For boxes apart both ways, by 3 and 4, it is 4, not the diagonal 5.
float gapBetween(const Target& a, const Target& b) {
    const float dx = std::max(a.minX, b.minX) - std::min(a.maxX, b.maxX);
    const float dy = std::max(a.minY, b.minY) - std::min(a.maxY, b.maxY);
    return std::max(dx, dy);
}

TargetReport measureTargets(const std::vector<Target>& targets) {
    TargetReport report;
    for (size_t i = 0; i < targets.size(); ++i) {
        const Target& t = targets[i];
        const float side = std::min(t.width(), t.height());
        if (side < report.smallestSide) report.smallestSide = side, report.smallestName = t.name;
        if (side < kMinTargetDp - kSlackDp) {
            report.faults.push_back(t.name + " is " + figure(t.width()) + " x " + figure(t.height()));
        }
        for (size_t j = i + 1; j < targets.size(); ++j) {
            const float gap = gapBetween(t, targets[j]);
            if (gap < report.closestGap) report.closestGap = gap, report.closestPair = t.name + " / " + targets[j].name;
            if (gap < kMinGapDp - kSlackDp) {
                report.faults.push_back(t.name + " and " + targets[j].name + " are " + figure(gap) + " apart");
            }
        }
    }
    return report;
}

}  // namespace accessibility
