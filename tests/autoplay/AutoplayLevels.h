#pragma once
// Levels for the bot's tests, as the content's JSON and as the model's definition.
#include <string>

#include <nlohmann/json.hpp>

#include "level/Definition.h"

namespace autoplaytest {

// A MOVE or TIME level of map 2 with the given missions (JSON array text), tiles of three foods.
inline nlohmann::json levelJson(const std::string& gameType, int count, const std::string& missions) {
    return nlohmann::json::parse(R"({"dynamicObjectList":[
        {"dynamicObjectType":"DEFAULT","objectName":"TOMATO","probability":34},
        {"dynamicObjectType":"DEFAULT","objectName":"APPLE","probability":33},
        {"dynamicObjectType":"DEFAULT","objectName":"EGG","probability":33}],
        "gameType":")" + gameType + R"(","gameTypeCount":)" + std::to_string(count) +
                                 R"(,"levelId":3,"mapId":2,"missionList":)" + missions +
                                 R"(,"starPointList":[30,60,90],"staticObjectList":[],"tag":"test"})");
}

inline level::Definition definition(const std::string& gameType, int count, const std::string& missions) {
    std::string fault;
    const auto made = level::Definition::fromJson(levelJson(gameType, count, missions), fault);
    return made ? *made : level::Definition();
}

inline const std::string kTomatoes = R"([{"missionCount":8,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])";

}  // namespace autoplaytest
