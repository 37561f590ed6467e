/*
 * Keeps one map's levels as a list of owned entries, searched in order by level id and converted
 * to and from JSON in that same order.
 */
#include "player/PlayerMapInfo.h"

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

PlayerMapInfo::PlayerMapInfo(int mapId) : mapId(mapId) {
    if (mapId == 1) levelInfoList.push_back(std::make_unique<PlayerLevelInfo>(1, 1, 0, 0));
}

PlayerMapInfo::PlayerMapInfo(const nlohmann::json& value)
    : mapId(jsonfields::requireInt(value, "mapId")), collectedStars(jsonfields::requireInt(value, "collectedStars")) {
    jsonfields::forEachElement(value, "levelInfoList", [this](const nlohmann::json& element) {
        levelInfoList.push_back(std::make_unique<PlayerLevelInfo>(element));
    });
}

nlohmann::json PlayerMapInfo::createJsonObject() const {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& level : levelInfoList) levels.push_back(level->createJsonObject());
    return {{"mapId", mapId}, {"collectedStars", collectedStars}, {"levelInfoList", levels}};
}

// The pointer stays valid when the list grows, since each entry has its own allocation, but not
// once addLevelInfo replaces that entry.
PlayerLevelInfo* PlayerMapInfo::findLevel(int levelId) const {
    for (const auto& level : levelInfoList) {
        if (level->levelId == levelId) return level.get();
    }
    return nullptr;
}

PlayerLevelInfo* PlayerMapInfo::addLevelInfo(std::unique_ptr<PlayerLevelInfo> entry) {
    if (!entry) return nullptr;
    // Taken before the move, which leaves entry empty.
    PlayerLevelInfo* added = entry.get();
    for (auto& level : levelInfoList) {
        if (level->levelId == added->levelId) {
            // Frees the old entry and keeps its position and the list's length. Adding level 1 to
            // a map holding only level 1 leaves one entry; adding level 2 then makes two.
            level = std::move(entry);
            return added;
        }
    }
    levelInfoList.push_back(std::move(entry));
    return added;
}
