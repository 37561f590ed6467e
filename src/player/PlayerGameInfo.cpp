#include "player/PlayerGameInfo.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "backend/PlayerSync.h"
#include "content/ContentStore.h"
#include "content/JsonFields.h"
#include "content/MapCatalogue.h"
#include "player/PlayerCounts.h"

PlayerGameInfo::PlayerGameInfo() { mapInfoList.push_back(std::make_unique<PlayerMapInfo>(1)); }

PlayerGameInfo::PlayerGameInfo(const nlohmann::json& value)
    : level(playercounts::bounded("level", jsonfields::requireInt(value, "level"), 0, playercounts::kMaxCount)),
      stars(playercounts::bounded("stars", jsonfields::requireInt(value, "stars"), 0, playercounts::kMaxCount)),
      lives(playercounts::bounded("lives", jsonfields::requireInt(value, "lives"), 0, playercounts::kMaxCount)),
      maxLives(playercounts::bounded("maxLives", jsonfields::requireInt(value, "maxLives"), 1,
                                     playercounts::kMaxLivesCap)) {
    jsonfields::forEachElement(value, "mapInfoList", [this](const nlohmann::json& element) {
        mapInfoList.push_back(std::make_unique<PlayerMapInfo>(element));
    });
    if (mapInfoList.empty()) mapInfoList.push_back(std::make_unique<PlayerMapInfo>(1));
}

nlohmann::json PlayerGameInfo::createJsonObject() const {
    nlohmann::json maps = nlohmann::json::array();
    for (const auto& map : mapInfoList) maps.push_back(map->createJsonObject());
    return {{"level", level}, {"stars", stars}, {"lives", lives}, {"maxLives", maxLives}, {"mapInfoList", maps}};
}

PlayerMapInfo* PlayerGameInfo::findMap(int mapId) const {
    for (const auto& map : mapInfoList) {
        if (map->mapId == mapId) return map.get();
    }
    return nullptr;
}

PlayerLevelInfo* PlayerGameInfo::findLevel(int mapId, int levelId) const {
    for (const auto& map : mapInfoList) {
        if (map->mapId != mapId) continue;
        if (PlayerLevelInfo* entry = map->findLevel(levelId)) return entry;
    }
    return nullptr;
}

bool PlayerGameInfo::openImmediateLevel(const PlayerLevelInfo* won) {
    return won && openImmediateLevel(*won, ContentStore::current());
}

bool PlayerGameInfo::openImmediateLevel(const PlayerLevelInfo& won, const MapCatalogue& content) {
    if (!content.findLevel(won.mapId, won.levelId)) return false;
    int mapId = won.mapId + 1;
    int levelId = 1;
    if (const GameLevel* next = content.levelAfter(won.mapId, won.levelId)) {
        mapId = next->mapId;
        levelId = next->levelId;
    } else if (won.mapId == INT_MAX) {
        // Map ids are bounded by the content rules; the one after the largest int does not exist.
        return false;
    }
    if (findLevel(mapId, levelId)) return false;
    openLevel(mapId, levelId);
    return true;
}

void PlayerGameInfo::openLevel(int mapId, int levelId) {
    PlayerMapInfo* map = findMap(mapId);
    if (!map) map = mapInfoList.emplace_back(std::make_unique<PlayerMapInfo>(mapId)).get();
    auto entry = std::make_unique<PlayerLevelInfo>(mapId, levelId, 0, 0);
    server::updatePlayerLevel(*entry);
    map->addLevelInfo(std::move(entry));
    level = playercounts::add(level, 1);
}
