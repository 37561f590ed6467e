/*
 * Reads and writes a map together with its levels, in list order, and finds levels by id. One
 * level that fails to parse makes the whole map's constructor throw.
 */
#include "content/GameMap.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

GameMap::GameMap(std::string mapName, int mapId, int requiredStars)
    : mapId(mapId), mapName(std::move(mapName)), requiredStars(requiredStars) {}

// Members initialise in declaration order, so a bad mapId is reported before a bad requiredStars,
// and both before any level.
GameMap::GameMap(const nlohmann::json& value)
    : mapId(jsonfields::requireInt(value, "mapId")),
      mapName(jsonfields::optionalString(value, "mapName", "default")),
      requiredStars(jsonfields::requireInt(value, "requiredStars")) {
    jsonfields::forEachElement(value, "levelList", [this](const nlohmann::json& element) {
        levelList.push_back(std::make_unique<GameLevel>(element));
    });
}

nlohmann::json GameMap::createJsonObject() const {
    nlohmann::json levels = nlohmann::json::array();
    for (const auto& level : levelList) levels.push_back(level->createJsonObject());
    return {{"mapId", mapId}, {"requiredStars", requiredStars}, {"mapName", mapName}, {"levelList", levels}};
}

// The map still owns the result, so it must not outlive the map.
GameLevel* GameMap::findLevel(int levelId) const {
    for (const auto& level : levelList) {
        if (level->levelId == levelId) return level.get();
    }
    return nullptr;
}
