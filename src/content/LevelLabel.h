#pragma once
// The label that names a level in analytics, art and texts: map id, "_", level id (3_12).
#include <string>

inline std::string levelLabel(int mapId, int levelId) { return std::to_string(mapId) + "_" + std::to_string(levelId); }
