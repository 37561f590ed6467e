/*
 * Checks the rules that decide whether a level or map record is playable: contentrules::levelFault
 * and mapFault return the text of the first fault, or an empty string. One test runs both over the
 * shipped and the fixture content. The others are tables in which each row damages a fresh copy of
 * a good record and gives the exact text expected back. The rows also fix the order of judgement,
 * with types coming before the game's rules, and which keys may be absent or null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentTestSupport.h"
#include "content/ContentRules.h"

namespace {
using nlohmann::json;

// A level every rule accepts; each case below damages one thing of it.
json goodLevel() {
    // The values sit close to the limits, so that small damage shows. The probabilities add up to
    // 40 + 40 + 20 = 100, the least that is accepted, so 19 in place of 20 gives 99 and a fault.
    // Two missions leave room for one more.
    return json::parse(R"({
        "mapId": 1, "levelId": 4, "tag": "intro", "gameType": "MOVE", "gameTypeCount": 34,
        "starPointList": [400, 800, 1200],
        "missionList": [{"missionType": "COLLECT_OBJECT", "missionObject": "FISH", "missionCount": 14},
                        {"missionType": "COLLECT_SHAPE", "missionObject": "STICK", "missionCount": 2}],
        "dynamicObjectList": [{"dynamicObjectType": "DEFAULT", "objectName": "FISH", "probability": 40},
                              {"dynamicObjectType": "DEFAULT", "objectName": "RICE", "probability": 40},
                              {"dynamicObjectType": "POISON", "objectName": "BEAN", "probability": 20}],
        "staticObjectList": [{"col": 1, "row": 2, "staticObjectType": 3, "isAutoExpires": true, "lives": 2,
                              "tag": "tag"}]})");
}

// Each inner pair starts with a string, which makes nlohmann::json build an object from the
// braces, not an array of arrays.
json mission(const char* type, const char* object, int count) {
    return {{"missionType", type}, {"missionObject", object}, {"missionCount", count}};
}

// One row of a table. The damage gets the record by reference, so it can change a key or replace
// the whole record with another kind of value.
struct Fault {
    std::string name;
    std::function<void(json&)> damage;
    std::string fault;  // "" when the damage still leaves a playable record
};

// Cut to 300 bytes, since a whole map with its levels would bury the failure message.
std::string describe(const json& value) { return value.dump().substr(0, 300); }

TEST(ContentRulesTest, EveryLevelOfTheShippedAndTheFixtureContentIsPlayable) {
    for (const std::string& path :
         {std::string(KELO_ASSET_DIR) + "/mapObjects.json", contenttest::fixturePath("mapObjects.json")}) {
        const json content = json::parse(engine::FileUtils::readFile(path).value_or("{}"));
        // An empty list would let the loops below pass without judging a single record.
        ASSERT_FALSE(content["objects"].empty()) << path;
        for (const json& map : content["objects"]) {
            // Both functions are needed, because mapFault accepts a map whatever its levels hold.
            EXPECT_EQ(contentrules::mapFault(map), "") << describe(map);
            for (const json& level : map["levelList"]) EXPECT_EQ(contentrules::levelFault(level), "") << describe(level);
        }
    }
}

// A fault inside a list is named by its path with an index from 0, as in
// missionList[1].missionCount for the second mission. The text is compared whole, so a change of
// wording in the rules must be made here as well.
TEST(ContentRulesTest, LevelFaultNamesTheFirstKeyOrRuleBroken) {
    // The number rows stand just past the 32-bit range: 2147483648 is one above the largest value
    // and -2147483649 one below the smallest. 18446744073709551615 is the largest unsigned 64-bit
    // number and would turn into -1 if it were read as signed. Null counts as missing for a
    // required key, but the level's own tag may be null, while the tag of a static object may not.
    const std::vector<Fault> cases = {
        {"Unchanged", [](json&) {}, ""},
        {"NotAnObject", [](json& l) { l = json::array(); }, "the level is not an object"},
        // Keys and types, as the game reads them.
        {"MissingKey", [](json& l) { l.erase("gameType"); }, "gameType is missing"},
        {"NullNumber", [](json& l) { l["gameTypeCount"] = nullptr; }, "gameTypeCount is missing"},
        {"TextForNumber", [](json& l) { l["gameTypeCount"] = "45"; }, "gameTypeCount is not a number"},
        {"BooleanForNumber", [](json& l) { l["mapId"] = true; }, "mapId is not a number"},
        {"FractionForNumber", [](json& l) { l["gameTypeCount"] = 45.5; }, "gameTypeCount is not a whole number"},
        {"NumberBeyond32Bits", [](json& l) { l["levelId"] = 2147483648LL; }, "levelId is out of range"},
        {"NumberBelow32Bits", [](json& l) { l["levelId"] = -2147483649LL; }, "levelId is out of range"},
        {"HugeUnsigned", [](json& l) { l["mapId"] = 18446744073709551615ULL; }, "mapId is out of range"},
        {"NumberForText", [](json& l) { l["tag"] = 7; }, "tag is not a string"},
        {"LongTag", [](json& l) { l["tag"] = std::string(3 << 20, 't'); }, "tag is longer than 64 bytes"},
        {"NullTag", [](json& l) { l["tag"] = nullptr; }, ""},
        {"AbsentTagAndStars", [](json& l) {
             // These three keys are optional. An absent missionList or dynamicObjectList also
             // passes the type check, but counts as empty and is then refused by a rule, as the
             // rows AbsentMissions and AbsentTable show.
             for (const char* key : {"tag", "starPointList", "staticObjectList"}) l.erase(key);
         }, ""},
        {"StarPointAsText", [](json& l) { l["starPointList"][1] = "200"; }, "starPointList[1] is not a number"},
        {"ListOfWrongType", [](json& l) { l["missionList"] = json::object(); }, "missionList is not an array"},
        {"MissionNotAnObject", [](json& l) { l["missionList"][1] = 3; }, "missionList[1] is not an object"},
        {"MissionKeyMissing", [](json& l) { l["missionList"][1].erase("missionCount"); },
         "missionList[1].missionCount is missing"},
        {"MissionCountAsText", [](json& l) { l["missionList"][1]["missionCount"] = "2"; },
         "missionList[1].missionCount is not a number"},
        {"ProbabilityOfWrongType", [](json& l) { l["dynamicObjectList"][1]["probability"] = true; },
         "dynamicObjectList[1].probability is not a number"},
        {"StaticObjectKeyMissing", [](json& l) { l["staticObjectList"][0].erase("staticObjectType"); },
         "staticObjectList[0].staticObjectType is missing"},
        {"StaticObjectFlagAsNumber", [](json& l) { l["staticObjectList"][0]["isAutoExpires"] = 1; },
         "staticObjectList[0].isAutoExpires is not true or false"},
        {"StaticObjectTagNull", [](json& l) { l["staticObjectList"][0]["tag"] = nullptr; },
         "staticObjectList[0].tag is missing"},
        {"TypeFaultBeforeRuleFault", [](json& l) {
             // Two faults at once: a limit of 0 breaks a rule, and a number as missionObject
             // breaks a type. The type fault is the one reported, which shows that the types of
             // the whole level, nested lists included, are checked before the rules.
             l["gameTypeCount"] = 0;
             l["missionList"][0]["missionObject"] = 5;
         },
         "missionList[0].missionObject is not a string"},
        // The game's rules.
        {"UnknownLimitKind", [](json& l) { l["gameType"] = "STEPS"; }, "gameType is not TIME or MOVE"},
        {"LimitZero", [](json& l) { l["gameTypeCount"] = 0; }, "the limit is 0"},
        {"LimitNegative", [](json& l) { l["gameTypeCount"] = -5; }, "the limit is -5"},
        {"NoMission", [](json& l) { l["missionList"] = json::array(); }, "no mission"},
        {"AbsentMissions", [](json& l) { l.erase("missionList"); }, "no mission"},
        {"ThreeMissions", [](json& l) { l["missionList"].push_back(mission("COLLECT_OBJECT", "RICE", 5)); }, ""},
        {"FourMissions",
         [](json& l) {
             // The good level has two missions, so two more make four, the first count refused;
             // the row above stops at three and passes.
             l["missionList"].push_back(mission("COLLECT_OBJECT", "RICE", 5));
             l["missionList"].push_back(mission("COLLECT_OBJECT", "BEAN", 5));
         },
         "more than three missions"},
        {"UnknownMissionKind", [](json& l) { l["missionList"][0]["missionType"] = "COLLECT"; },
         "missionList[0].missionType is not COLLECT_SHAPE or COLLECT_OBJECT"},
        {"FigureForAFoodMission", [](json& l) { l["missionList"][0]["missionObject"] = "SQUARE"; },
         "missionList[0].missionObject is not a food"},
        {"FoodForAFigureMission", [](json& l) { l["missionList"][1]["missionObject"] = "FISH"; },
         "missionList[1].missionObject is not a figure"},
        {"UnknownMissionObject", [](json& l) { l["missionList"][0]["missionObject"] = "fish"; },
         "missionList[0].missionObject is not a food"},
        {"MissionCountZero", [](json& l) { l["missionList"][1]["missionCount"] = 0; },
         "missionList[1].missionCount is not above 0"},
        {"UnknownModifier", [](json& l) { l["dynamicObjectList"][2]["dynamicObjectType"] = "POISONED"; },
         "dynamicObjectList[2].dynamicObjectType is not DEFAULT, ROTTEN, POISON or BOMB"},
        {"FigureOnATile", [](json& l) { l["dynamicObjectList"][0]["objectName"] = "STICK"; },
         "dynamicObjectList[0].objectName is not a food"},
        // The tile table must cover every roll of 0..100.
        {"EmptyTable", [](json& l) { l["dynamicObjectList"] = json::array(); }, "the dynamic object table is empty"},
        {"AbsentTable", [](json& l) { l.erase("dynamicObjectList"); }, "the dynamic object table is empty"},
        {"ShortTable", [](json& l) { l["dynamicObjectList"][2]["probability"] = 19; },
         "the probabilities add up to 99, less than 100"},
        {"OverfullTable", [](json& l) { l["dynamicObjectList"][2]["probability"] = 2000000000; }, ""},
        {"NegativeProbability",
         [](json& l) {
             // 80 + 40 - 20 is still 100, so the sum alone would let this table through. The row
             // proves that a negative probability is refused for itself.
             l["dynamicObjectList"][0]["probability"] = 80;
             l["dynamicObjectList"][2]["probability"] = -20;
         },
         "dynamicObjectList[2].probability is negative"},
    };
    // The rows share one test, so an expectation that fails does not stop the rest, and the row's
    // name in the message tells which one it was.
    for (const Fault& testCase : cases) {
        // Built anew for each row, so that damage from one does not carry over into the next.
        json level = goodLevel();
        testCase.damage(level);
        EXPECT_EQ(contentrules::levelFault(level), testCase.fault) << testCase.name;
    }
}

// The name limit counts bytes and is inclusive: 64 pass and 65 are refused.
TEST(ContentRulesTest, MapFaultJudgesTheMapButNotItsLevels) {
    // The 5 in the level list is no level at all, yet the unchanged map must pass. Judging levels
    // is left to levelFault, so that one bad level need not cost the whole map.
    const json good = {{"mapId", 2}, {"requiredStars", 20}, {"mapName", "Garden"}, {"levelList", {goodLevel(), 5}}};
    const std::vector<Fault> cases = {
        {"Unchanged", [](json&) {}, ""},
        {"NullNameAndNoLevels", [](json& m) {
             // A null name and an absent level list are both allowed; a number as name or a string
             // as list is refused further down.
             m["mapName"] = nullptr;
             m.erase("levelList");
         }, ""},
        {"NotAnObject", [](json& m) { m = "map"; }, "the map is not an object"},
        {"RequiredStarsMissing", [](json& m) { m.erase("requiredStars"); }, "requiredStars is missing"},
        {"IdAsText", [](json& m) { m["mapId"] = "2"; }, "mapId is not a number"},
        {"NameOfWrongType", [](json& m) { m["mapName"] = 5; }, "mapName is not a string"},
        {"NameOf64Bytes", [](json& m) { m["mapName"] = std::string(64, 'n'); }, ""},
        {"NameOver64Bytes", [](json& m) { m["mapName"] = std::string(65, 'n'); }, "mapName is longer than 64 bytes"},
        {"LevelListOfWrongType", [](json& m) { m["levelList"] = "levels"; }, "levelList is not an array"},
    };
    for (const Fault& testCase : cases) {
        // A copy, because good is shared by the rows.
        json map = good;
        testCase.damage(map);
        EXPECT_EQ(contentrules::mapFault(map), testCase.fault) << testCase.name;
    }
}

}  // namespace
