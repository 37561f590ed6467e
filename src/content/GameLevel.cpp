/*
 * Converts a level between JSON and its record form, handing each nested record to that record's
 * own constructor or createJsonObject. Reading and writing use the same keys, so a key added to
 * one side must be added to the other.
 */
#include "content/GameLevel.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

namespace {
// Dereferences each entry, so the list must hold no null: whoever moves a record out must also
// erase its slot.
template <typename Record>
nlohmann::json arrayOf(const std::vector<std::unique_ptr<Record>>& records) {
    // Set to an array explicitly because a default json value is null; an empty list is thus
    // written as [].
    nlohmann::json array = nlohmann::json::array();
    for (const auto& record : records) array.push_back(record->createJsonObject());
    return array;
}
}  // namespace

// Takes over the records: the moved lists leave the caller's unique_ptrs without them.
GameLevel::GameLevel(std::string tag, int mapId, int levelId, std::string gameType, int gameTypeCount,
                     std::vector<int> starPointList, std::vector<std::unique_ptr<GameMission>> missionList,
                     std::vector<std::unique_ptr<GameLevelDynamic>> dynamicObjectList,
                     std::vector<std::unique_ptr<GameLevelObject>> staticObjectList)
    : tag(std::move(tag)),
      mapId(mapId),
      levelId(levelId),
      gameType(std::move(gameType)),
      gameTypeCount(gameTypeCount),
      starPointList(std::move(starPointList)),
      missionList(std::move(missionList)),
      dynamicObjectList(std::move(dynamicObjectList)),
      staticObjectList(std::move(staticObjectList)) {}

// The explicit empty starPointList replaces the default 100, 200, 300. Without it the points read
// below would be appended, and [50] would give 100, 200, 300, 50.
GameLevel::GameLevel(const nlohmann::json& value) : starPointList() {
    // A record that throws part-way frees what it read: the lists own their records.
    mapId = jsonfields::requireInt(value, "mapId");
    levelId = jsonfields::requireInt(value, "levelId");
    gameTypeCount = jsonfields::requireInt(value, "gameTypeCount");
    tag = jsonfields::optionalString(value, "tag", "");
    gameType = jsonfields::requireString(value, "gameType");
    jsonfields::forEachElement(value, "starPointList", [this](const nlohmann::json& point) {
        starPointList.push_back(jsonfields::asInt(point));
    });
    jsonfields::forEachElement(value, "missionList", [this](const nlohmann::json& element) {
        missionList.push_back(std::make_unique<GameMission>(element));
    });
    jsonfields::forEachElement(value, "dynamicObjectList", [this](const nlohmann::json& element) {
        dynamicObjectList.push_back(std::make_unique<GameLevelDynamic>(element));
    });
    jsonfields::forEachElement(value, "staticObjectList", [this](const nlohmann::json& element) {
        staticObjectList.push_back(std::make_unique<GameLevelObject>(element));
    });
}

nlohmann::json GameLevel::createJsonObject() const {
    // The library turns a braced list of pairs that each start with a string into an object, so
    // every entry must keep that shape.
    return {{"tag", tag},
            {"mapId", mapId},
            {"levelId", levelId},
            {"gameType", gameType},
            {"gameTypeCount", gameTypeCount},
            {"starPointList", starPointList},
            {"missionList", arrayOf(missionList)},
            {"dynamicObjectList", arrayOf(dynamicObjectList)},
            {"staticObjectList", arrayOf(staticObjectList)}};
}
