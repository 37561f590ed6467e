#pragma once
// The game's content: the maps in file order, owned here, handed out as plain pointers that stay
// valid for as long as the catalogue lives (moving the catalogue keeps them valid too).
//
// Building from JSON is where untrusted content is judged, by contentrules (ContentRules.h), the
// rules the editor and the server apply too. A map or level that cannot be played is refused with
// one log line naming the source, the map, the level and the reason, and the rest of the content
// still loads: a map the rules refuse goes with all its levels; a level the rules refuse goes alone.
// Refusing a level shortens its map's level list; the levels around it keep their order.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/GameMap.h"

class MapCatalogue {
public:
    MapCatalogue() = default;

    // Builds the maps of a JSON array of map objects (the "objects" of a content file, the
    // "mapList" of the backend's answer). source names the array's origin in log lines. A value
    // that is not an array gives no maps and a log line; null gives no maps silently.
    static MapCatalogue fromJsonArray(const nlohmann::json& maps, const std::string& source);

    // All maps in order, for iteration: for (GameMap* map : catalogue.getMaps()) ...
    const std::vector<GameMap*>& getMaps() const { return maps_; }
    bool empty() const { return maps_.empty(); }
    size_t size() const { return maps_.size(); }

    // The first map with this id, or null.
    GameMap* findMap(int mapId) const;
    // Level levelId of map mapId, or null (map id first, as in the "3_12" label).
    GameLevel* findLevel(int mapId, int levelId) const;

    // Takes the map over and appends it; returns it.
    GameMap* addMap(std::unique_ptr<GameMap> map);

private:
    std::vector<std::unique_ptr<GameMap>> owned_;
    std::vector<GameMap*> maps_;
};
