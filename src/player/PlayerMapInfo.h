#pragma once
// The levels opened so far in one map, in opening order, each owned here.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/PlayerLevelInfo.h"

class PlayerMapInfo {
public:
    int mapId = 0;
    int collectedStars = 0;  // only stored and exchanged; nothing in the game changes it
    std::vector<std::unique_ptr<PlayerLevelInfo>> levelInfoList;

    // An empty level list, except for map 1, which starts with level 1 (0 stars, score 0).
    explicit PlayerMapInfo(int mapId);
    // A missing or null "levelInfoList" is an empty list; every other key is required.
    // Throws jsonfields::FieldError naming the key.
    explicit PlayerMapInfo(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;

    // The entry of that level, or null.
    PlayerLevelInfo* findLevel(int levelId) const;
    // Appends the entry and returns it. A map holds one entry per level: an entry already listed
    // for the same level (the level 1 that map 1 starts with) is replaced in place.
    PlayerLevelInfo* addLevelInfo(std::unique_ptr<PlayerLevelInfo> entry);
};
