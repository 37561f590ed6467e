#include "player/PlayerGameInfo.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "backend/PlayerSync.h"
#include "content/JsonFields.h"
#include "content/ContentStore.h"
#include "player/PlayerCounts.h"

namespace {
// Map i of the result is the first map with id i, for i = 1 up to the number of maps; a
// missing id is skipped, so ids beyond the number of maps are never reached.
std::vector<const GameMap*> orderById(const std::vector<GameMap*>& maps) {
    std::vector<const GameMap*> ordered;
    for (size_t id = 1; id <= maps.size(); ++id) {
        for (const GameMap* map : maps) {
            if (map->mapId == static_cast<int>(id)) {
                ordered.push_back(map);
                break;
            }
        }
    }
    return ordered;
}
}  // namespace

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

void PlayerGameInfo::openImmediateLevel(PlayerLevelInfo* won) {
    if (!won) return;
    openImmediateLevel(*won, ContentStore::current().getMaps());
}

void PlayerGameInfo::openImmediateLevel(const PlayerLevelInfo& won, const std::vector<GameMap*>& maps) {
    if (mapInfoList.empty()) return;
    PlayerMapInfo& last = *mapInfoList.back();
    const std::vector<const GameMap*> ordered = orderById(maps);
    if (mapInfoList.size() > ordered.size()) return;
    const size_t levelsInMap = ordered[mapInfoList.size() - 1]->levelList.size();
    const size_t opened = last.levelInfoList.size();
    if (last.mapId != won.mapId || won.levelId < 0 || opened != static_cast<size_t>(won.levelId)) return;
    // Ids come from files; the one after the largest int does not exist.
    if (won.levelId == INT_MAX || won.mapId == INT_MAX) return;
    if (opened < levelsInMap) {
        openLevel(last, won.levelId + 1);
    } else if (opened == levelsInMap) {
        // The next map's entry is made whether or not the content has that map yet; it becomes
        // playable once such a map exists.
        mapInfoList.push_back(std::make_unique<PlayerMapInfo>(won.mapId + 1));
        openLevel(*mapInfoList.back(), 1);
    }
}

void PlayerGameInfo::openLevel(PlayerMapInfo& map, int levelId) {
    auto entry = std::make_unique<PlayerLevelInfo>(map.mapId, levelId, 0, 0);
    server::updatePlayerLevel(*entry);
    map.addLevelInfo(std::move(entry));
    level = playercounts::add(level, 1);
}
