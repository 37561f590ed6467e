#include "player/PlayerLevelInfo.h"

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

PlayerLevelInfo::PlayerLevelInfo(int mapId, int levelId, int stars, int score)
    : mapId(mapId), levelId(levelId), stars(stars), score(score), earnedGems(stars) {}

PlayerLevelInfo::PlayerLevelInfo(const nlohmann::json& value)
    : isSynced(jsonfields::requireBool(value, "isSynced")),
      mapId(jsonfields::requireInt(value, "mapId")),
      levelId(jsonfields::requireInt(value, "levelId")),
      stars(jsonfields::requireInt(value, "stars")),
      score(jsonfields::requireInt(value, "score")),
      earnedGems(jsonfields::requireInt(value, "earnedGems")) {}

nlohmann::json PlayerLevelInfo::createJsonObject() const {
    return {{"isSynced", isSynced}, {"mapId", mapId}, {"levelId", levelId},
            {"stars", stars},       {"score", score}, {"earnedGems", earnedGems}};
}
