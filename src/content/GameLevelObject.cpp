/*
 * Converts a static object to and from JSON, using the same six keys both ways.
 */
#include "content/GameLevelObject.h"

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

// Members are initialised in the order the class declares them, so with several bad keys the error
// names the first in that order.
GameLevelObject::GameLevelObject(const nlohmann::json& value)
    : col(jsonfields::requireInt(value, "col")),
      row(jsonfields::requireInt(value, "row")),
      staticObjectType(jsonfields::requireInt(value, "staticObjectType")),
      isAutoExpires(jsonfields::requireBool(value, "isAutoExpires")),
      lives(jsonfields::requireInt(value, "lives")),
      tag(jsonfields::requireString(value, "tag")) {}

// Malformed text throws the JSON library's own parse error, not a FieldError.
GameLevelObject::GameLevelObject(const std::string& jsonText) : GameLevelObject(nlohmann::json::parse(jsonText)) {}

nlohmann::json GameLevelObject::createJsonObject() const {
    return {{"col", col},   {"row", row}, {"staticObjectType", staticObjectType}, {"isAutoExpires", isAutoExpires},
            {"lives", lives}, {"tag", tag}};
}
