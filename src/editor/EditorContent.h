#pragma once
// The content the level editor works on: every map of the current content (the cache, or the
// asset when the cache holds none), as records the editor changes in place and writes back whole.
//
// Nothing read is ever dropped, because the editor writes the cache it read:
//   - maps are listed in id order 1..n (n = the number of maps that can be read), as the game
//     numbers them; a map whose id is outside 1..n, or taken by an earlier map, is kept after
//     them, logged by id and flagged (idProblem) so the author can renumber it;
//   - a level the game's rules refuse, but whose record can be read, stays editable and its
//     fault is shown (levelFault) until the author mends it;
//   - a map that cannot be read as records at all is kept as the JSON it was, written back
//     unchanged, and listed with the reason.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/GameMap.h"

class EditorContent {
public:
    struct Entry {
        std::unique_ptr<GameMap> map;  // null for a map that cannot be read
        std::shared_ptr<const nlohmann::json> kept;  // that map, as it was (null for a read map)
        std::string readFault;         // and why it cannot be read
    };

    EditorContent() = default;
    EditorContent(EditorContent&&) = default;
    EditorContent& operator=(EditorContent&&) = default;

    // The current content (ZoFileUtils::readContentObjects).
    static EditorContent read();
    // From an "objects" array (null: no maps); `source` names it in log lines.
    static EditorContent fromObjects(const nlohmann::json& objects, const std::string& source);

    const std::vector<Entry>& entries() const { return entries_; }
    // The maps that can be edited, in list order.
    std::vector<GameMap*> maps() const;

    // Appends the map; returns it.
    GameMap* addMap(std::unique_ptr<GameMap> map);
    // Removes (and frees) the first entry holding this map.
    void removeMap(const GameMap* map);

    // "" when the game numbers the map where it stands; otherwise why the author should renumber
    // it ("id 4 is outside 1 to 3", "id 2 is used by an earlier map").
    std::string idProblem(const GameMap* map) const;
    // "" when `id` may be given to `map` (null for a new map); otherwise why not.
    std::string idFault(int id, const GameMap* map) const;
    // Gives the map a new id, and its levels with it (each level names its map).
    static void renumber(GameMap& map, int id);

    // "" when the level can be played; otherwise the game's reason (contentrules::levelFault).
    static std::string levelFault(const GameLevel& level);
    // The first fault of the map or one of its levels ("level 3: no mission"), or "".
    static std::string mapFault(const GameMap& map);

    // The "objects" array, entries in order, kept maps as they were.
    nlohmann::json toObjects() const;
    // Writes the content cache from toObjects().
    void save() const;

private:
    std::vector<Entry> entries_;
};
