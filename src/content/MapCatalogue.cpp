/*
 * Turns a JSON array into maps sorted by id and answers lookups along that order. Each element
 * goes through readMap, which builds the map without levels and then judges its levels one at a
 * time against it; addMap then places the finished map. A refusal travels as a FieldError up to
 * readMap, which logs it and drops just that map or level. The objects live in owned_, in order of
 * arrival, while lookups walk maps_.
 */
#include "content/MapCatalogue.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/ContentRules.h"
#include "content/JsonFields.h"
#include "engine/Log.h"

namespace {
using nlohmann::json;

// "map 3" when the id can be read, "map #2" (its place in the array) otherwise; likewise levels.
std::string label(const char* what, const json& record, const char* idKey, size_t index) {
    const auto it = record.is_object() ? record.find(idKey) : record.end();
    // An id that is text or a fraction ("3", 3.0) is not shown; the record is then named by its
    // place, counted from 0.
    if (record.is_object() && it != record.end() && it->is_number_integer()) {
        return std::string(what) + " " + std::to_string(it->get<long long>());
    }
    return std::string(what) + " #" + std::to_string(index);
}

void logRefusal(const std::string& source, const std::string& what, const std::string& fault) {
    engine::log("CONTENT: [%s] %s refused: %s", source.c_str(), what.c_str(), fault.c_str());
}

// Judged first, so the record constructors below see only content the rules accept; their own
// FieldError is the last line of defence, not the place a fault is named.
std::unique_ptr<GameLevel> readLevel(const json& levelJson, const GameMap& map) {
    const std::string fault = contentrules::levelFault(levelJson);
    if (!fault.empty()) throw jsonfields::FieldError(fault);
    auto level = std::make_unique<GameLevel>(levelJson);
    if (level->mapId != map.mapId) throw jsonfields::FieldError("mapId is not its map's");
    // Sees only the levels accepted so far: of two levels with id 4 the first wins, but if the
    // first was refused the second can still be taken.
    if (map.findLevel(level->levelId)) throw jsonfields::FieldError("levelId is already in the map");
    return level;
}

// The map without its levels, which the caller judges one by one; read field by field so the
// untrusted value is never copied.
std::unique_ptr<GameMap> readMapShell(const json& mapJson) {
    const std::string fault = contentrules::mapFault(mapJson);
    if (!fault.empty()) throw jsonfields::FieldError(fault);
    return std::make_unique<GameMap>(jsonfields::optionalString(mapJson, "mapName", "default"),
                                     jsonfields::requireInt(mapJson, "mapId"),
                                     jsonfields::requireInt(mapJson, "requiredStars"));
}

std::unique_ptr<GameMap> readMap(const json& mapJson, size_t mapIndex, const std::string& source) {
    const std::string mapLabel = label("map", mapJson, "mapId", mapIndex);
    std::unique_ptr<GameMap> map;
    try {
        map = readMapShell(mapJson);
    } catch (const jsonfields::FieldError& error) {
        logRefusal(source, mapLabel, error.what());
        return nullptr;
    }
    const auto levels = mapJson.find("levelList");
    if (levels == mapJson.end() || levels->is_null()) return map;
    for (size_t index = 0; index < levels->size(); ++index) {
        const json& levelJson = (*levels)[index];
        try {
            // readLevel runs before push_back, so a refused level leaves the list as it was. Only
            // a FieldError counts as a refusal; an exception of another type would leave
            // fromJsonArray and end the whole read.
            map->levelList.push_back(readLevel(levelJson, *map));
        } catch (const jsonfields::FieldError& error) {
            logRefusal(source, mapLabel + " " + label("level", levelJson, "levelId", index), error.what());
        }
    }
    return map;
}
}  // namespace

MapCatalogue MapCatalogue::fromJsonArray(const json& maps, const std::string& source) {
    MapCatalogue catalogue;
    if (maps.is_null()) return catalogue;
    if (!maps.is_array()) {
        engine::log("CONTENT: [%s] the map list is not an array; no maps read", source.c_str());
        return catalogue;
    }
    for (size_t index = 0; index < maps.size(); ++index) {
        auto map = readMap(maps[index], index, source);
        if (!map) continue;
        // Copied first because the call below empties the pointer whether or not the map is taken;
        // a refused map is destroyed along with its levels.
        const int mapId = map->mapId;
        if (!catalogue.addMap(std::move(map))) logRefusal(source, "map " + std::to_string(mapId), "mapId is already read");
    }
    return catalogue;
}

std::vector<GameLevel*> MapCatalogue::levelsInOrder() const {
    std::vector<GameLevel*> levels;
    for (const GameMap* map : maps_) {
        for (const auto& level : map->levelList) levels.push_back(level.get());
    }
    return levels;
}

GameMap* MapCatalogue::findMap(int mapId) const {
    for (GameMap* map : maps_) {
        if (map->mapId == mapId) return map;
    }
    return nullptr;
}

GameLevel* MapCatalogue::findLevel(int mapId, int levelId) const {
    GameMap* map = findMap(mapId);
    return map ? map->findLevel(levelId) : nullptr;
}

// Goes by position, not by level id: in a list 1, 3, 2 the level after 3 is 2. With map 1 ending
// in level 2, map 2 empty and map 5 starting with level 1, the level after 1_2 is 5_1.
GameLevel* MapCatalogue::levelAfter(int mapId, int levelId) const {
    const auto map = std::find_if(maps_.begin(), maps_.end(), [mapId](const GameMap* m) { return m->mapId == mapId; });
    if (map == maps_.end()) return nullptr;
    const auto& levels = (*map)->levelList;
    const auto level = std::find_if(levels.begin(), levels.end(), [levelId](const auto& l) { return l->levelId == levelId; });
    if (level == levels.end()) return nullptr;
    if (std::next(level) != levels.end()) return std::next(level)->get();
    for (auto later = std::next(map); later != maps_.end(); ++later) {
        if (!(*later)->levelList.empty()) return (*later)->levelList.front().get();
    }
    return nullptr;
}

// Keeps maps_ sorted by id without duplicates, which levelAfter relies on to find the next map.
GameMap* MapCatalogue::addMap(std::unique_ptr<GameMap> map) {
    if (!map || findMap(map->mapId)) return nullptr;
    GameMap* raw = map.get();
    owned_.push_back(std::move(map));
    // Finds the first map with a greater id: with maps 1 and 4 held, map 3 goes in before 4.
    // Inserting moves pointers only, so those handed out earlier stay valid.
    const auto place = std::upper_bound(maps_.begin(), maps_.end(), raw->mapId,
                                        [](int id, const GameMap* other) { return id < other->mapId; });
    maps_.insert(place, raw);
    return raw;
}
