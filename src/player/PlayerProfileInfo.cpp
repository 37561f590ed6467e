/*
 * Converts the player's ids, name and gems from JSON and back, limiting the gem count on the way
 * in.
 */
#include "player/PlayerProfileInfo.h"

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"
#include "player/PlayerCounts.h"

// A gem count of -5 reads as 0, with a log line; a missing id becomes an empty string and is
// written back as one.
PlayerProfileInfo::PlayerProfileInfo(const nlohmann::json& value)
    : localFbId(jsonfields::optionalString(value, "localFbId", "")),
      gsId(jsonfields::optionalString(value, "gsId", "")),
      fbId(jsonfields::optionalString(value, "fbId", "")),
      displayName(jsonfields::requireString(value, "displayName")),
      gem(playercounts::bounded("gem", jsonfields::requireInt(value, "gem"), 0, playercounts::kMaxCount)) {}

nlohmann::json PlayerProfileInfo::createJsonObject() const {
    return {{"localFbId", localFbId}, {"gsId", gsId}, {"fbId", fbId}, {"displayName", displayName}, {"gem", gem}};
}
