#include "player/PlayerProfileInfo.h"

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

PlayerProfileInfo::PlayerProfileInfo(const nlohmann::json& value)
    : localFbId(jsonfields::optionalString(value, "localFbId", "")),
      gsId(jsonfields::optionalString(value, "gsId", "")),
      fbId(jsonfields::optionalString(value, "fbId", "")),
      displayName(jsonfields::requireString(value, "displayName")),
      gem(jsonfields::requireInt(value, "gem")) {}

nlohmann::json PlayerProfileInfo::createJsonObject() const {
    return {{"localFbId", localFbId}, {"gsId", gsId}, {"fbId", fbId}, {"displayName", displayName}, {"gem", gem}};
}
