#pragma once
// The game's two named files: the content (the cache "mapObjects.txt" in the writable directory,
// falling back to the asset "mapObjects.json") and the scrambled player file "player.txt".
//
// Content rules:
//   - a cache of 1000 bytes or fewer holds no content (an empty map list from the backend is
//     far below that), and the asset is read instead;
//   - the asset's text is cut after its last "}", so stray bytes after the object are ignored;
//   - a cache that does not parse as a JSON object, or whose "objects" is not an array, is
//     logged and the asset is read instead; a cache object without "objects" means no maps;
//   - bad maps and levels are refused one by one (see MapCatalogue).
// Nothing is kept in memory: every read builds a new catalogue from the files.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/MapCatalogue.h"

class ZoFileUtils {
public:
    static constexpr const char* kMapCacheName = "mapObjects.txt";
    static constexpr const char* kMapAssetName = "mapObjects.json";
    static constexpr const char* kPlayerFileName = "player.txt";

    // The current content, maps in file order.
    static MapCatalogue readMapFromFile();
    // Writes the cache (pretty-printed, two-space indent) from the maps, which stay the caller's.
    // A failed write is logged and leaves the previous cache.
    static void saveMapToFile(const std::vector<GameMap*>& maps);

    // The current content's map objects as they stand, unjudged: the same file readMapFromFile
    // reads, for the level editor, which must keep (and show) what the rules refuse: an array,
    // or null when the content holds none; `source` is set to the name of the file read.
    static nlohmann::json readContentObjects(std::string& source);
    // Writes the cache from map objects as they stand (an array), like saveMapToFile.
    static void saveContentObjects(const nlohmann::json& objects);

    // The player record's JSON; null when the file is missing or empty. A file that does not
    // parse is logged and kept aside (FileOperation::keepAside) and gives null too, so the
    // caller starts from the default record without destroying what the file held. A file that
    // exists but cannot be read (permissions, an I/O error, no scrambling key) is logged and
    // gives null, and savePlayer then leaves it alone until the next getPlayer: the session
    // plays on a record in memory rather than risk writing over the player's progress.
    static nlohmann::json getPlayer();
    // Replaces the player file with the compact JSON of the value, scrambled; a failed write is
    // logged and leaves the previous file. Does nothing after getPlayer found the file unreadable.
    static void savePlayer(const nlohmann::json& value);
    // Keeps the current player file aside under a new name (for a record that parsed but could
    // not be read); returns that name, or "" when nothing was moved.
    static std::string keepPlayerFileAside();
};
