/*
 * Tries frame names in order and returns the first one the sprite frame cache holds; the last
 * resort, 1_1_map.png, is returned without a check, so the result is never an empty string.
 */
#include "ui/LevelPicture.h"

#include "content/GameLevel.h"
#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/SpriteFrame.h"

std::string levelPictureFrame(const GameLevel& level) {
    const std::string own = levelLabel(level.mapId, level.levelId) + "_map.png";
    const auto& frames = engine::SpriteFrameCache::getInstance();
    if (frames.hasFrame(own)) return own;
    if (!level.missionList.empty()) {
        const std::string mission = convertenum::missionObjectImageName(level.missionList.front()->missionObject);
        if (frames.hasFrame(mission)) return mission;
    }
    return "1_1_map.png";
}
