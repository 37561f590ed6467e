#pragma once
// The game's content: the maps in play order, owned here, handed out as plain pointers that stay
// valid for as long as the catalogue lives (moving the catalogue keeps them valid too).
//
// Play order is the one order of the game's levels, for the menu, the record's opening of the
// next level and every tool: maps by id, rising, whatever order the file or the backend lists
// them in; within a map, its levels in list order. Nothing else orders maps.
//
// Building from JSON is where untrusted content is judged, by contentrules (ContentRules.h), the
// rules the editor and the server apply too. A map or level that cannot be played is refused with
// one log line naming the source, the map, the level and the reason, and the rest of the content
// still loads: a map the rules refuse goes with all its levels; a level the rules refuse goes alone.
// Refusing a level shortens its map's level list; the levels around it keep their order, and in
// play order the level after the refused one follows the one before it, so progress goes past it.
// Beyond the rules, the catalogue refuses what would make two levels one or put a level in the
// wrong map: a second map with an id already read, a level whose "mapId" is not its map's, and a
// second level with an id already in its map.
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

    // All maps in play order, for iteration: for (GameMap* map : catalogue.getMaps()) ...
    const std::vector<GameMap*>& getMaps() const { return maps_; }
    // Every level in play order: map 1's level list, then map 2's, ...
    std::vector<GameLevel*> levelsInOrder() const;
    bool empty() const { return maps_.empty(); }
    size_t size() const { return maps_.size(); }

    // The first map with this id, or null.
    GameMap* findMap(int mapId) const;
    // Level levelId of map mapId, or null (map id first, as in the "3_12" label).
    GameLevel* findLevel(int mapId, int levelId) const;
    // The level after level levelId of map mapId in play order: the next one of its map, else
    // the first level of the next map that has levels. Null when that level is the content's
    // last, or the content has no such level.
    GameLevel* levelAfter(int mapId, int levelId) const;

    // Takes the map over and puts it in its place by id; returns it. A map whose id the
    // catalogue already holds is not taken (null).
    GameMap* addMap(std::unique_ptr<GameMap> map);

private:
    std::vector<std::unique_ptr<GameMap>> owned_;
    std::vector<GameMap*> maps_;
};
