/*
 * Converts the life timer's values from JSON and back, correcting only the start time.
 */
#include "player/PlayerTimeInfo.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"
#include "player/PlayerCounts.h"

// The upper bound is the type's own maximum, so only negative start times change: they become 0,
// which means no timer runs. The other two values are kept as read.
PlayerTimeInfo::PlayerTimeInfo(const nlohmann::json& value)
    : lastLiveMillis(playercounts::bounded64("lastLiveMillis", jsonfields::requireInt64(value, "lastLiveMillis"), 0,
                                             INT64_MAX)),
      liveBoostRemainMinute(jsonfields::requireInt(value, "liveBoostRemainMinute")),
      nextLiveDurationMinute(jsonfields::requireInt(value, "nextLiveDurationMinute")) {}

nlohmann::json PlayerTimeInfo::createJsonObject() const {
    return {{"lastLiveMillis", lastLiveMillis},
            {"liveBoostRemainMinute", liveBoostRemainMinute},
            {"nextLiveDurationMinute", nextLiveDurationMinute}};
}
