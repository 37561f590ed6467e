/*
 * Carries a mission between JSON and its three fields, reading and writing the same keys, so what
 * createJsonObject returns can be read back by the JSON constructor.
 */
#include "content/GameMission.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

GameMission::GameMission(std::string missionType, std::string missionObject, int missionCount)
    : missionType(std::move(missionType)), missionObject(std::move(missionObject)), missionCount(missionCount) {}

// Members are read in declaration order, so with several bad keys the error names the first one.
GameMission::GameMission(const nlohmann::json& value)
    : missionType(jsonfields::requireString(value, "missionType")),
      missionObject(jsonfields::requireString(value, "missionObject")),
      missionCount(jsonfields::requireInt(value, "missionCount")) {}

GameMission::GameMission(const std::string& jsonText) : GameMission(nlohmann::json::parse(jsonText)) {}

nlohmann::json GameMission::createJsonObject() const {
    return {{"missionType", missionType}, {"missionObject", missionObject}, {"missionCount", missionCount}};
}
