/*
 * Reads a map and its levels from JSON, writes them back, finds a level by id, and frees the
 * levels it owns. Each level reads its own lists while it is built, so an error deep inside one
 * level abandons the whole map.
 */
#include "content/GameMap.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

GameMap::GameMap(std::string mapName, int mapId, int requiredStars)
    : mapId(mapId), mapName(std::move(mapName)), requiredStars(requiredStars) {}

GameMap::GameMap(const nlohmann::json& value)
    : mapId(jsonfields::requireInt(value, "mapId")),
      mapName(jsonfields::optionalString(value, "mapName", "default")),
      requiredStars(jsonfields::requireInt(value, "requiredStars")) {
    // Levels read so far must be freed here if a later one throws: the destructor won't run.
    try {
        jsonfields::forEachElement(value, "levelList", [this](const nlohmann::json& element) {
            levelList.push_back(new GameLevel(element));
        });
    } catch (...) {
        // Covers the levels already in the list; the one that threw has freed its own records in
        // its constructor.
        for (GameLevel* level : levelList) delete level;
        throw;
    }
}

GameMap::~GameMap() {
    for (GameLevel* level : levelList) delete level;
}

nlohmann::json GameMap::createJsonObject() const {
    // An explicit array, so a map without levels is written with [] and not null.
    nlohmann::json levels = nlohmann::json::array();
    for (const GameLevel* level : levelList) levels.push_back(level->createJsonObject());
    return {{"mapId", mapId}, {"requiredStars", requiredStars}, {"mapName", mapName}, {"levelList", levels}};
}

GameLevel* GameMap::findLevel(int levelId) const {
    for (GameLevel* level : levelList) {
        if (level->levelId == levelId) return level;
    }
    return nullptr;
}
