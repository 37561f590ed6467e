#pragma once
// One level: its limit (seconds or moves), star thresholds, missions, the table new tiles are
// drawn from, and static objects.
//
// Ownership: a level owns the records in its three lists (they go with it); a record moved out of
// a list is the taker's. Levels are not copyable.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "content/GameLevelDynamic.h"
#include "content/GameLevelObject.h"
#include "content/GameMission.h"

class GameLevel {
public:
    std::string tag = "dummy";
    int mapId = 0;
    int levelId = 0;
    std::string gameType = "TIME";  // TIME: the limit is seconds; MOVE: moves
    int gameTypeCount = 20;
    std::vector<int> starPointList = {100, 200, 300};
    std::vector<std::unique_ptr<GameMission>> missionList;
    std::vector<std::unique_ptr<GameLevelDynamic>> dynamicObjectList;
    std::vector<std::unique_ptr<GameLevelObject>> staticObjectList;

    GameLevel() = default;
    GameLevel(std::string tag, int mapId, int levelId, std::string gameType, int gameTypeCount,
              std::vector<int> starPointList, std::vector<std::unique_ptr<GameMission>> missionList,
              std::vector<std::unique_ptr<GameLevelDynamic>> dynamicObjectList,
              std::vector<std::unique_ptr<GameLevelObject>> staticObjectList);
    // A null or absent "tag" gives "", a null or absent list an empty one. Throws
    // jsonfields::FieldError naming the key on anything else that is missing or mistyped; it
    // does not judge the game's rules (see contentrules::levelFault).
    explicit GameLevel(const nlohmann::json& value);
    GameLevel(const GameLevel&) = delete;
    GameLevel& operator=(const GameLevel&) = delete;

    nlohmann::json createJsonObject() const;
    // Kept for callers that trace a level; prints nothing.
    void print() const {}
};
