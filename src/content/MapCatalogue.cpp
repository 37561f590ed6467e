#include "content/MapCatalogue.h"

#include <nlohmann/json.hpp>

#include "content/ContentRules.h"
#include "content/JsonFields.h"
#include "engine/Log.h"

namespace {
using nlohmann::json;

// "map 3" when the id can be read, "map #2" (its place in the array) otherwise; likewise levels.
std::string label(const char* what, const json& record, const char* idKey, size_t index) {
    const auto it = record.is_object() ? record.find(idKey) : record.end();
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
std::unique_ptr<GameLevel> readLevel(const json& levelJson) {
    const std::string fault = contentrules::levelFault(levelJson);
    if (!fault.empty()) throw jsonfields::FieldError(fault);
    return std::make_unique<GameLevel>(levelJson);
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
            map->levelList.push_back(readLevel(levelJson));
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
        if (auto map = readMap(maps[index], index, source)) catalogue.addMap(std::move(map));
    }
    return catalogue;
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

GameMap* MapCatalogue::addMap(std::unique_ptr<GameMap> map) {
    if (!map) return nullptr;
    GameMap* raw = map.get();
    owned_.push_back(std::move(map));
    maps_.push_back(raw);
    return raw;
}
