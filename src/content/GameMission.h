#pragma once
// One goal of a level: collect missionCount of a food (COLLECT_OBJECT) or of a figure
// (COLLECT_SHAPE). Names are those of content/convertenum.h.
#include <string>

#include <nlohmann/json_fwd.hpp>

class GameMission {
public:
    std::string missionType;
    std::string missionObject;
    int missionCount = 0;

    GameMission(std::string missionType, std::string missionObject, int missionCount);
    // Throws jsonfields::FieldError when a key is missing or of the wrong type.
    explicit GameMission(const nlohmann::json& value);
    // Parses the text first (nlohmann::json::parse_error on bad text). Pass a std::string: a bare
    // literal is ambiguous with the JSON-value constructor.
    explicit GameMission(const std::string& jsonText);

    nlohmann::json createJsonObject() const;
};
