/*
 * Creates one level's result from play or from JSON, and writes it back under the same keys.
 */
#include "player/PlayerLevelInfo.h"

#include <climits>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"
#include "player/PlayerCounts.h"

// The gems count as paid from the start, so whoever stores a new win has to credit its stars.
PlayerLevelInfo::PlayerLevelInfo(int mapId, int levelId, int stars, int score)
    : mapId(mapId), levelId(levelId), stars(stars), score(score), earnedGems(stars) {}

// Counts out of range are clamped, so 7 stars read as 3 and a score of -1 as 0. The ids are taken
// as they come, so arithmetic on them has to guard against overflow.
PlayerLevelInfo::PlayerLevelInfo(const nlohmann::json& value)
    : isSynced(jsonfields::requireBool(value, "isSynced")),
      mapId(jsonfields::requireInt(value, "mapId")),
      levelId(jsonfields::requireInt(value, "levelId")),
      stars(playercounts::bounded("stars", jsonfields::requireInt(value, "stars"), 0, playercounts::kMaxStarsPerLevel)),
      score(playercounts::bounded("score", jsonfields::requireInt(value, "score"), 0, INT_MAX)),
      earnedGems(playercounts::bounded("earnedGems", jsonfields::requireInt(value, "earnedGems"), 0,
                                       playercounts::kMaxStarsPerLevel)) {}

nlohmann::json PlayerLevelInfo::createJsonObject() const {
    return {{"isSynced", isSynced}, {"mapId", mapId}, {"levelId", levelId},
            {"stars", stars},       {"score", score}, {"earnedGems", earnedGems}};
}
