#pragma once
// Progress: lives, stars, the count of opened levels and the maps and levels opened so far.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/PlayerMapInfo.h"

class GameMap;

class PlayerGameInfo {
public:
    int level = 1;  // levels opened so far over all maps; the sync's whole comparison key
    int stars = 0;
    int lives = 5;
    int maxLives = 5;
    std::vector<std::unique_ptr<PlayerMapInfo>> mapInfoList;  // in opening order

    // The fresh record: one entry for map 1, holding level 1.
    PlayerGameInfo();
    // A missing or null "mapInfoList" is an empty list; every other key is required.
    // Throws jsonfields::FieldError naming the key.
    explicit PlayerGameInfo(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;

    PlayerMapInfo* findMap(int mapId) const;
    PlayerLevelInfo* findLevel(int mapId, int levelId) const;

    // Opens what follows a won level: the next level of the newest map when the newest level
    // was won and the map has more, else the first level of the next map when the map's last
    // level was won. A replayed older level opens nothing. Each opened entry is reported to the
    // backend. Reads the current content for the level counts; only Player::addLevel calls it.
    void openImmediateLevel(PlayerLevelInfo* won);
    // The same against the given maps (in content order; they are ordered by id here).
    void openImmediateLevel(const PlayerLevelInfo& won, const std::vector<GameMap*>& maps);

private:
    void openLevel(PlayerMapInfo& map, int levelId);
};
