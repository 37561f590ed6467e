#pragma once
// The best result of one level of one map, and whether the backend has confirmed it.
#include <nlohmann/json_fwd.hpp>

class PlayerLevelInfo {
public:
    bool isSynced = false;
    int mapId = 0;
    int levelId = 0;  // the level's number within its map
    int stars = 0;    // best stars
    int score = 0;    // best score
    int earnedGems = 0;  // gems credited so far for this level

    // earnedGems starts equal to stars; isSynced false.
    PlayerLevelInfo(int mapId, int levelId, int stars, int score);
    // Every key is required. Throws jsonfields::FieldError naming the key.
    explicit PlayerLevelInfo(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;
};
