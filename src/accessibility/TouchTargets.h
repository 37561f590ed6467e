#pragma once
// Whether what takes a touch is big enough for a finger and far enough from its neighbours: the
// platform guidelines' 48 x 48 dp (Android; iOS asks 44 x 44 pt) with 8 dp between targets. The
// scene tests collect the touchable nodes of every screen and dialog, in dp, and measure them here.
#include <string>
#include <vector>

namespace accessibility {

inline constexpr float kMinTargetDp = 48.0f;
inline constexpr float kMinGapDp = 8.0f;

struct Target {
    std::string name;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // in dp
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

// The free space between two boxes: the larger of the horizontal and vertical gaps, negative when
// they overlap.
float gapBetween(const Target& a, const Target& b);

struct TargetReport {
    float smallestSide = 1e9f;  // dp
    std::string smallestName;
    float closestGap = 1e9f;  // dp
    std::string closestPair;
    std::vector<std::string> faults;  // one line per target or pair that fails
};
// Every target at least kMinTargetDp a side and every pair kMinGapDp apart.
TargetReport measureTargets(const std::vector<Target>& targets);

}  // namespace accessibility
