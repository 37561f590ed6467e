#pragma once
// Progress: lives, stars, the count of opened levels and the maps and levels opened so far.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "player/PlayerMapInfo.h"

class MapCatalogue;

class PlayerGameInfo {
public:
    int level = 1;  // levels opened so far over all maps; the sync's whole comparison key
    int stars = 0;
    int lives = 5;
    int maxLives = 5;
    std::vector<std::unique_ptr<PlayerMapInfo>> mapInfoList;  // in opening order

    // The fresh record: one entry for map 1, holding level 1.
    PlayerGameInfo();
    // A missing, null or empty "mapInfoList" gives the fresh record's one entry: the first level
    // is open for every player, or nothing could ever be played. Every other key is required.
    // Throws jsonfields::FieldError naming the key.
    explicit PlayerGameInfo(const nlohmann::json& value);

    nlohmann::json createJsonObject() const;

    PlayerMapInfo* findMap(int mapId) const;
    PlayerLevelInfo* findLevel(int mapId, int levelId) const;

    // Opens what follows a won level in play order (MapCatalogue.h): the content's next level,
    // when it is not open yet. So a replayed older level opens nothing, a level the content
    // refused is stepped over, and a level the content no longer has, or has newly put in
    // between, can never stop progress: winning the level before it opens what comes next. The
    // content's last level opens level 1 of the map with the next id, which becomes playable once
    // the content has it. A won level the content does not hold opens nothing. The opened entry
    // is reported to the backend. Reads the current content; only Player::addLevel calls it.
    // True when a level opened.
    bool openImmediateLevel(const PlayerLevelInfo* won);
    // The same against the given content.
    bool openImmediateLevel(const PlayerLevelInfo& won, const MapCatalogue& content);

private:
    void openLevel(int mapId, int levelId);
};
