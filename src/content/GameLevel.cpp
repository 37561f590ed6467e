#include "content/GameLevel.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "content/JsonFields.h"

namespace {
template <typename Record>
nlohmann::json arrayOf(const std::vector<Record*>& records) {
    nlohmann::json array = nlohmann::json::array();
    for (const Record* record : records) array.push_back(record->createJsonObject());
    return array;
}

template <typename Record>
void deleteAll(std::vector<Record*>& records) {
    for (Record* record : records) delete record;
    records.clear();
}
}  // namespace

GameLevel::GameLevel(std::string tag, int mapId, int levelId, std::string gameType, int gameTypeCount,
                     std::vector<int> starPointList, std::vector<GameMission*> missionList,
                     std::vector<GameLevelDynamic*> dynamicObjectList, std::vector<GameLevelObject*> staticObjectList)
    : tag(std::move(tag)),
      mapId(mapId),
      levelId(levelId),
      gameType(std::move(gameType)),
      gameTypeCount(gameTypeCount),
      starPointList(std::move(starPointList)),
      missionList(std::move(missionList)),
      dynamicObjectList(std::move(dynamicObjectList)),
      staticObjectList(std::move(staticObjectList)) {}

GameLevel::GameLevel(const nlohmann::json& value) : starPointList() {
    // The lists fill as they are read; if a later key throws, the destructor does not run, so
    // what was read so far must be freed here.
    try {
        mapId = jsonfields::requireInt(value, "mapId");
        levelId = jsonfields::requireInt(value, "levelId");
        gameTypeCount = jsonfields::requireInt(value, "gameTypeCount");
        tag = jsonfields::optionalString(value, "tag", "");
        gameType = jsonfields::requireString(value, "gameType");
        jsonfields::forEachElement(value, "starPointList", [this](const nlohmann::json& point) {
            starPointList.push_back(jsonfields::asInt(point));
        });
        jsonfields::forEachElement(value, "missionList", [this](const nlohmann::json& element) {
            missionList.push_back(new GameMission(element));
        });
        jsonfields::forEachElement(value, "dynamicObjectList", [this](const nlohmann::json& element) {
            dynamicObjectList.push_back(new GameLevelDynamic(element));
        });
        jsonfields::forEachElement(value, "staticObjectList", [this](const nlohmann::json& element) {
            staticObjectList.push_back(new GameLevelObject(element));
        });
    } catch (...) {
        deleteAll(missionList);
        deleteAll(dynamicObjectList);
        deleteAll(staticObjectList);
        throw;
    }
}

GameLevel::~GameLevel() {
    deleteAll(missionList);
    deleteAll(dynamicObjectList);
    deleteAll(staticObjectList);
}

nlohmann::json GameLevel::createJsonObject() const {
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
