#include "player/PlayerTimeInfo.h"

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

PlayerTimeInfo::PlayerTimeInfo(const nlohmann::json& value)
    : lastLiveMillis(jsonfields::requireInt64(value, "lastLiveMillis")),
      liveBoostRemainMinute(jsonfields::requireInt(value, "liveBoostRemainMinute")),
      nextLiveDurationMinute(jsonfields::requireInt(value, "nextLiveDurationMinute")) {}

nlohmann::json PlayerTimeInfo::createJsonObject() const {
    return {{"lastLiveMillis", lastLiveMillis},
            {"liveBoostRemainMinute", liveBoostRemainMinute},
            {"nextLiveDurationMinute", nextLiveDurationMinute}};
}
