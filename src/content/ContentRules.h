#pragma once
// The one judge of level content: what the game's content loader, the level editor and the server
// accept, so the three can never disagree. Depends on nlohmann-json and the vocabulary only (it is
// its own library, kelo_content_rules, which the server links without the rest of the game).
//
// A fault is a text a person can read, naming the key as a path ("missionList[1].missionCount is
// not a number") or the rule ("no mission", "the limit is 0"); "" means the record can be played.
// Checked, in this order, and the first fault found is the answer:
//   - every key the game reads, with the type it reads it as: integers must be JSON integers that
//     fit 32 bits (12.5, true and "12" are refused, not converted); texts are at most 64 bytes;
//     "tag", "mapName" and every list may be null or absent;
//   - the game's rules for a level: one to three missions, a limit above 0, a limit kind, mission
//     kinds, figures, foods and tile modifiers from the vocabulary, a mission count above 0 (a
//     mission of 0 or less can never be reported done), and a tile table whose probabilities
//     cover every roll of 0..100 (none negative, adding up to at least 100).
// Faults never quote the content's own text, so a hostile value cannot shape a log line.
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace contentrules {

// "" when the level (one element of a map's "levelList") can be played; otherwise the reason.
std::string levelFault(const nlohmann::json& level);

// The same for a map object without judging its levels ("mapId", "requiredStars", "mapName",
// "levelList" must be an array or null).
std::string mapFault(const nlohmann::json& map);

}  // namespace contentrules
