/*
 * Builds each text with two lookups: the inner one localises the unit or object name, which is
 * joined to the count and passed to the outer one.
 */
#include "content/Descriptions.h"

#include "content/GameLevel.h"
#include "content/GameMission.h"
#include "services/Localization.h"

namespace descriptions {

std::string ofLimit(const GameLevel& level) {
    auto* texts = Localization::getInstance();
    // A TIME level of 20 passes "20 " followed by the text of LD_TIME.
    return texts->localize("Count_desc", std::to_string(level.gameTypeCount) + " " + texts->localize("LD_" + level.gameType));
}

std::string ofMission(const GameMission& mission) {
    auto* texts = Localization::getInstance();
    return texts->localize("Level_desc", std::to_string(mission.missionCount) + " " + texts->localize(mission.missionObject));
}

}  // namespace descriptions
