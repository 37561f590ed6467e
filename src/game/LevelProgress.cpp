/*
 * Turns a score into stars, matches collected figures and tiles to missions, and keeps each
 * mission's count from passing its goal.
 */
#include "game/LevelProgress.h"

#include "content/GameMission.h"
#include "content/TileCode.h"
#include "content/convertenum.h"

bool LevelProgress::countFor(std::size_t index, int missionCount) {
    if (index >= collected.size() || collected[index] == missionCount) return false;
    ++collected[index];
    return true;
}

namespace levelrules {

std::array<int, 3> starThresholds(const std::vector<int>& starPointList) {
    if (starPointList.empty()) return {100, 200, 300};
    std::array<int, 3> thresholds{};
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        // {500, 900} becomes {500, 900, 900}; entries past the third are ignored.
        thresholds[i] = i < starPointList.size() ? starPointList[i] : starPointList.back();
    }
    return thresholds;
}

int starsFor(int score, const std::array<int, 3>& thresholds) {
    int stars = 0;
    for (std::size_t i = 0; i < thresholds.size(); ++i) {
        // The highest threshold reached wins: 250 against {100, 200, 300} gives 2, and exactly 300
        // gives 3.
        if (thresholds[i] <= score) stars = static_cast<int>(i) + 1;
    }
    return stars;
}

bool offerCounts(const GameMission& mission, const std::string& missionType, int value) {
    return missionType == mission.missionType &&
           tilecode::kind(value) == convertenum::getMissionObjectClass(mission.missionObject);
}

}  // namespace levelrules
