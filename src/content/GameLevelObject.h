#pragma once
// A static object placed on a board cell. Read and written with the content but not used while a
// level is played; staticObjectType is a bare number with no vocabulary.
#include <string>

#include <nlohmann/json_fwd.hpp>

class GameLevelObject {
public:
    int col = 1;
    int row = 1;
    int staticObjectType = 3;
    bool isAutoExpires = true;
    int lives = 2;
    std::string tag = "tag";

    GameLevelObject() = default;
    // Every key is required. Throws jsonfields::FieldError when one is missing or mistyped.
    explicit GameLevelObject(const nlohmann::json& value);
    // Parses the text first; pass a std::string (a bare literal is ambiguous).
    explicit GameLevelObject(const std::string& jsonText);

    nlohmann::json createJsonObject() const;
    // Kept for callers that trace a level; prints nothing.
    void print() const {}
};
