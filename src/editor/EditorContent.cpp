/*
 * Turns the content's JSON into editable entries and back without losing a map. Each element
 * becomes either a GameMap or its raw JSON with a reason; the maps are then put in the game's
 * order, and toObjects writes the entries in the order they stand. The entries own the maps, so a
 * pointer from maps or addMap stays good while other maps come and go, until its own map is
 * removed or the content is destroyed.
 */
#include "editor/EditorContent.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "content/ContentRules.h"
#include "content/ZoFileUtils.h"
#include "engine/Log.h"

namespace {
using nlohmann::json;

// "map 4" when the id can be read, "map #2" (its place in the list) otherwise.
std::string mapLabel(const json& value, size_t index) {
    const auto id = value.is_object() ? value.find("mapId") : value.end();
    if (value.is_object() && id != value.end() && id->is_number_integer()) return "map " + std::to_string(id->get<long long>());
    return "map #" + std::to_string(index + 1);
}

// A map has to pass two gates, the content rules and the GameMap constructor, which may throw on
// what the rules let through. Failing either keeps the JSON and the reason.
EditorContent::Entry readEntry(const json& value) {
    EditorContent::Entry entry;
    std::string fault = contentrules::mapFault(value);
    if (fault.empty()) {
        try {
            entry.map = std::make_unique<GameMap>(value);
            return entry;
        } catch (const std::exception& error) {
            fault = error.what();
        }
    }
    entry.kept = std::make_shared<const nlohmann::json>(value);
    entry.readFault = fault;
    return entry;
}
}  // namespace

EditorContent EditorContent::read() {
    std::string source;
    const nlohmann::json objects = ZoFileUtils::readContentObjects(source);
    return fromObjects(objects, source);
}

EditorContent EditorContent::fromObjects(const json& objects, const std::string& source) {
    std::vector<Entry> read;
    if (objects.is_array()) {
        for (size_t index = 0; index < objects.size(); ++index) {
            read.push_back(readEntry(objects[index]));
            if (!read.back().map) {
                engine::log("EDITOR: [%s] %s kept as it is; it cannot be read: %s", source.c_str(),
                            mapLabel(objects[index], index).c_str(), read.back().readFault.c_str());
            }
        }
    }
    // The game's order first: for k = 1..n the first map numbered k. The rest keep file order.
    const long long n = std::count_if(read.begin(), read.end(), [](const Entry& e) { return e.map != nullptr; });
    EditorContent content;
    // Ids 2, 5, 1, 2 in the file give n = 4: k = 1 and k = 2 take map 1 and the first map 2, k = 3
    // and 4 find nothing, and the list ends as 1, 2, 5, 2. The last two are logged, 5 as outside 1
    // to 4 and the second 2 as used.
    for (long long k = 1; k <= n; ++k) {
        const auto found = std::find_if(read.begin(), read.end(), [k](const Entry& e) { return e.map && e.map->mapId == k; });
        if (found != read.end()) {
            content.entries_.push_back(std::move(*found));
            read.erase(found);
        }
    }
    const size_t numbered = content.entries_.size();
    for (Entry& entry : read) content.entries_.push_back(std::move(entry));
    // Runs only once all entries are in place, since idProblem counts the maps and looks at those
    // standing earlier.
    for (size_t i = numbered; i < content.entries_.size(); ++i) {
        if (const GameMap* map = content.entries_[i].map.get()) {
            engine::log("EDITOR: [%s] map %d kept: %s; renumber it", source.c_str(), map->mapId,
                        content.idProblem(map).c_str());
        }
    }
    return content;
}

std::vector<GameMap*> EditorContent::maps() const {
    std::vector<GameMap*> maps;
    for (const Entry& entry : entries_) {
        if (entry.map) maps.push_back(entry.map.get());
    }
    return maps;
}

// The map must not be null, as toObjects expects an entry without a map to hold kept JSON. The id
// is not checked here.
GameMap* EditorContent::addMap(std::unique_ptr<GameMap> map) {
    Entry entry;
    entry.map = std::move(map);
    entries_.push_back(std::move(entry));
    return entries_.back().map.get();
}

void EditorContent::removeMap(const GameMap* map) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [map](const Entry& e) { return e.map.get() == map; });
    if (found != entries_.end()) entries_.erase(found);
}

// Maps kept as JSON do not count towards n. The walk goes in list order and stops at the map
// itself, so of two maps sharing an id only the later one is flagged.
std::string EditorContent::idProblem(const GameMap* map) const {
    const std::vector<GameMap*> all = maps();
    const int n = static_cast<int>(all.size());
    if (map->mapId < 1 || map->mapId > n) {
        return "id " + std::to_string(map->mapId) + " is outside 1 to " + std::to_string(n);
    }
    for (const GameMap* other : all) {
        if (other == map) return "";
        if (other->mapId == map->mapId) return "id " + std::to_string(map->mapId) + " is used by an earlier map";
    }
    return "";
}

// Only a clash is refused, not the range: with three maps, id 9 may be given, and idProblem then
// flags it.
std::string EditorContent::idFault(int id, const GameMap* map) const {
    for (const GameMap* other : maps()) {
        if (other != map && other->mapId == id) return "map id " + std::to_string(id) + " is taken";
    }
    return "";
}

void EditorContent::renumber(GameMap& map, int id) {
    map.mapId = id;
    for (const auto& level : map.levelList) level->mapId = id;
}

std::string EditorContent::levelFault(const GameLevel& level) {
    return contentrules::levelFault(level.createJsonObject());
}

std::string EditorContent::mapFault(const GameMap& map) {
    // The levels are left out here and judged one by one below, so that a level's fault can be
    // reported with its id.
    json shell = map.createJsonObject();
    shell.erase("levelList");
    if (std::string fault = contentrules::mapFault(shell); !fault.empty()) return fault;
    for (const auto& level : map.levelList) {
        if (std::string fault = levelFault(*level); !fault.empty()) return "level " + std::to_string(level->levelId) + ": " + fault;
    }
    return "";
}

json EditorContent::toObjects() const {
    json objects = json::array();
    for (const Entry& entry : entries_) objects.push_back(entry.map ? entry.map->createJsonObject() : *entry.kept);
    return objects;
}

void EditorContent::save() const { ZoFileUtils::saveContentObjects(toObjects()); }
