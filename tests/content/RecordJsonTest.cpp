/*
 * Checks that maps, levels, missions and level objects keep their content when read from JSON and
 * written back, and that faulty input is reported by key. The map tests start from fixture JSON,
 * change one field where a case needs it, build the record and compare either its fields or
 * createJsonObject() with the expected value. Parameterised tables cover null or absent names and
 * tags, empty lists and field errors. The last test writes its own localisation texts and resets
 * the shared Localization instance around their use, so the order of those steps matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "content/Descriptions.h"
#include "content/GameMap.h"
#include "content/JsonFields.h"
#include "services/Localization.h"

namespace {
using nlohmann::json;

// Returns the map by value, so a test may change or erase keys without touching another test's
// data. The index counts from 0: index 1 is map 2.
json fixtureMap(size_t index) { return contenttest::fixtureJson("mapObjects.json")["objects"][index]; }

TEST(RecordJsonTest, FixtureMapsSurviveARoundTrip) {
    const json named = fixtureMap(0);
    EXPECT_EQ(GameMap(named).createJsonObject(), named);

    // Map 2 has a null name, which is read and written back as "default".
    json unnamed = fixtureMap(1);
    // Guards the premise: if the fixture gained a real name, the null case would no longer be
    // exercised here.
    ASSERT_TRUE(unnamed["mapName"].is_null());
    const json written = GameMap(unnamed).createJsonObject();
    // Only the name is patched in the expected JSON, so a difference in another key still fails
    // the comparison.
    unnamed["mapName"] = "default";
    EXPECT_EQ(written, unnamed);
    // A second trip must change nothing more: "default" is now ordinary text and has to be read
    // back as such.
    EXPECT_EQ(GameMap(written).createJsonObject(), written);
}

TEST(RecordJsonTest, ReadingKeepsListOrderAndNestedFields) {
    const GameMap map(fixtureMap(0));
    // Has to stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(map.levelList.size(), 10u);
    // Ids start at 1 and indexes at 0, so index 2 must hold level 3; a reordered list would fail
    // here.
    for (size_t i = 0; i < map.levelList.size(); ++i) EXPECT_EQ(map.levelList[i]->levelId, static_cast<int>(i) + 1);
    const GameLevel& first = *map.levelList[0];
    EXPECT_EQ(first.gameType, "TIME");
    EXPECT_EQ(first.starPointList, (std::vector<int>{100, 200, 300}));
    ASSERT_EQ(first.dynamicObjectList.size(), 3u);
    EXPECT_EQ(first.dynamicObjectList[2]->dynamicObjectType, "ROTTEN");
    ASSERT_EQ(first.staticObjectList.size(), 1u);
    EXPECT_FALSE(first.staticObjectList[0]->isAutoExpires);
    EXPECT_EQ(first.staticObjectList[0]->tag, "rock");
    EXPECT_EQ(map.findLevel(3)->missionList.size(), 2u);
    // The fixture's ids run from 1 to 10, so 11 is the first one without a level. The answer is a
    // null pointer, not an exception, and callers have to check it.
    EXPECT_EQ(map.findLevel(11), nullptr);
}

// One row of a table: change edits a fresh copy of the fixture, and expected is the text wanted
// both in the record and in its JSON. The name becomes part of the test's name, so GoogleTest
// needs it unique and made of letters, digits or underscores.
struct NullableCase {
    std::string name;
    std::function<void(json&)> change;
    std::string expected;
};

class MapNameTest : public ::testing::TestWithParam<NullableCase> {};
TEST_P(MapNameTest, NullOrAbsentNameIsDefault) {
    json value = fixtureMap(0);
    GetParam().change(value);
    const GameMap map(value);
    EXPECT_EQ(map.mapName, GetParam().expected);
    EXPECT_EQ(map.createJsonObject()["mapName"], GetParam().expected);
}
// "Given" is the counterpart of the two fallbacks: it shows that "default" does not replace a name
// that is there.
INSTANTIATE_TEST_SUITE_P(Table, MapNameTest,
                         ::testing::Values(NullableCase{"Null", [](json& v) { v["mapName"] = nullptr; }, "default"},
                                           NullableCase{"Absent", [](json& v) { v.erase("mapName"); }, "default"},
                                           NullableCase{"Given", [](json& v) { v["mapName"] = "Farm"; }, "Farm"}),
                         [](const auto& info) { return info.param.name; });

// A tag missing from the JSON reads as empty text, unlike the "dummy" that a default-constructed
// GameLevel carries. The two defaults are separate and should not be merged.
class LevelTagTest : public ::testing::TestWithParam<NullableCase> {};
TEST_P(LevelTagTest, NullOrAbsentTagIsEmpty) {
    json value = fixtureMap(0)["levelList"][1];
    GetParam().change(value);
    const GameLevel level(value);
    EXPECT_EQ(level.tag, GetParam().expected);
    EXPECT_EQ(level.createJsonObject()["tag"], GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, LevelTagTest,
                         ::testing::Values(NullableCase{"Null", [](json& v) { v["tag"] = nullptr; }, ""},
                                           NullableCase{"Absent", [](json& v) { v.erase("tag"); }, ""},
                                           NullableCase{"Given", [](json& v) { v["tag"] = "boss"; }, "boss"}),
                         [](const auto& info) { return info.param.name; });

// The rows have no name of their own, so GoogleTest numbers the tests instead.
struct ListCase {
    std::string key;
    json value;  // null here means "absent"
};

class EmptyListTest : public ::testing::TestWithParam<ListCase> {};
TEST_P(EmptyListTest, ReadsAsEmptyAndWritesAsEmptyArray) {
    json value = fixtureMap(0)["levelList"][0];
    // A null row erases the key rather than storing null, so this table tries absent and empty
    // lists, not a null in the JSON.
    if (GetParam().value.is_null()) {
        value.erase(GetParam().key);
    } else {
        value[GetParam().key] = GetParam().value;
    }
    const json written = GameLevel(value).createJsonObject();
    EXPECT_EQ(written[GetParam().key], json::array());
}
// An absent starPointList also gives [], although GameLevel() starts with [100,200,300]: reading
// must not leave the constructor's default in place.
INSTANTIATE_TEST_SUITE_P(Table, EmptyListTest,
                         ::testing::Values(ListCase{"missionList", json::array()}, ListCase{"missionList", nullptr},
                                           ListCase{"dynamicObjectList", json::array()},
                                           ListCase{"dynamicObjectList", nullptr},
                                           ListCase{"staticObjectList", json::array()},
                                           ListCase{"staticObjectList", nullptr},
                                           ListCase{"starPointList", nullptr}));

TEST(RecordJsonTest, DefaultsAndKeysInAlphabeticalOrder) {
    // Comparing dump() text pins the key order as well as the values, which comparing json objects
    // would not do. nlohmann::json keeps object keys sorted, hence the alphabetical order.
    // Renaming a key or changing a default breaks these strings.
    EXPECT_EQ(GameLevel().createJsonObject().dump(),
              R"({"dynamicObjectList":[],"gameType":"TIME","gameTypeCount":20,"levelId":0,"mapId":0,)"
              R"("missionList":[],"starPointList":[100,200,300],"staticObjectList":[],"tag":"dummy"})");
    EXPECT_EQ(GameLevelObject().createJsonObject().dump(),
              R"({"col":1,"isAutoExpires":true,"lives":2,"row":1,"staticObjectType":3,"tag":"tag"})");
    EXPECT_EQ(GameMission("COLLECT_OBJECT", "APPLE", 12).createJsonObject().dump(),
              R"({"missionCount":12,"missionObject":"APPLE","missionType":"COLLECT_OBJECT"})");
    EXPECT_EQ(GameLevelDynamic("POISON", "RICE", 30).createJsonObject().dump(),
              R"({"dynamicObjectType":"POISON","objectName":"RICE","probability":30})");
    // The numbers follow the name as map id and then required stars: 4 and 12 come out as mapId
    // and requiredStars.
    EXPECT_EQ(GameMap("Farm", 4, 12).createJsonObject().dump(),
              R"({"levelList":[],"mapId":4,"mapName":"Farm","requiredStars":12})");
}

TEST(RecordJsonTest, TextConstructorsReadTheSameKeys) {
    const std::string mission = R"({"missionType":"COLLECT_SHAPE","missionObject":"STICK","missionCount":3})";
    // Both sides are json values here, so the order of the keys in the text plays no part.
    EXPECT_EQ(GameMission(mission).createJsonObject(), json::parse(mission));
    const std::string dynamic = R"({"dynamicObjectType":"ROTTEN","objectName":"CORN","probability":50})";
    EXPECT_EQ(GameLevelDynamic(dynamic).createJsonObject(), json::parse(dynamic));
    const std::string object = R"({"col":4,"row":5,"staticObjectType":1,"isAutoExpires":false,"lives":7,"tag":"x"})";
    EXPECT_EQ(GameLevelObject(object).createJsonObject(), json::parse(object));
    // Text that is not JSON surfaces as the parser's own exception, not as a FieldError, so a
    // caller handling both has to catch both.
    EXPECT_THROW(GameMission(std::string("{not json")), json::parse_error);
}

TEST(RecordJsonTest, FieldConstructorOwnsItsRecordsAndWritesThem) {
    GameMap map("Farm", 3, 40);
    std::vector<std::unique_ptr<GameMission>> missions;
    missions.push_back(std::make_unique<GameMission>("COLLECT_OBJECT", "EGG", 9));
    std::vector<std::unique_ptr<GameLevelDynamic>> tiles;
    tiles.push_back(std::make_unique<GameLevelDynamic>("DEFAULT", "EGG", 100));
    std::vector<std::unique_ptr<GameLevelObject>> objects;
    objects.push_back(std::make_unique<GameLevelObject>());
    // The three lists are moved into the level and the level into the map, so the map owns the
    // whole tree and the local vectors must not be used for their records afterwards.
    map.levelList.push_back(std::make_unique<GameLevel>("t", 3, 1, "MOVE", 25, std::vector<int>{10, 20, 30}, std::move(missions),
                                                        std::move(tiles), std::move(objects)));
    const json written = map.createJsonObject();
    EXPECT_EQ(written["levelList"][0]["missionList"][0]["missionObject"], "EGG");
    EXPECT_EQ(written["levelList"][0]["staticObjectList"][0]["tag"], "tag");
    EXPECT_EQ(GameMap(written).createJsonObject(), written);
}

// The build function constructs a record only to make it throw; message is the complete text
// expected, not a fragment.
struct ThrowCase {
    std::string name;
    std::function<void()> build;
    std::string message;
};

class ConstructorErrorTest : public ::testing::TestWithParam<ThrowCase> {};
TEST_P(ConstructorErrorTest, ThrowsAFieldErrorNamingTheKey) {
    // Only FieldError is caught, so another exception type escapes and fails the test. A
    // constructor that does not throw reaches FAIL.
    try {
        GetParam().build();
        FAIL() << "no error";
    } catch (const jsonfields::FieldError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}
// "is missing" covers both an absent key and a null one, as the missionCount and requiredStars
// rows show. A value of the wrong type gets a message of its own instead of being converted: "5"
// is no integer and 1 is no boolean.
INSTANTIATE_TEST_SUITE_P(
    Table, ConstructorErrorTest,
    ::testing::Values(
        ThrowCase{"MissionCountMissing", [] { GameMission(json{{"missionType", "X"}, {"missionObject", "Y"}}); },
                  "\"missionCount\" is missing"},
        ThrowCase{"ProbabilityAsText",
                  [] { GameLevelDynamic(json{{"dynamicObjectType", "D"}, {"objectName", "A"}, {"probability", "5"}}); },
                  "\"probability\" is not a 32-bit integer"},
        ThrowCase{"AutoExpiresAsNumber",
                  [] {
                      GameLevelObject(json{{"col", 1}, {"row", 1}, {"staticObjectType", 1}, {"isAutoExpires", 1},
                                           {"lives", 1}, {"tag", "t"}});
                  },
                  "\"isAutoExpires\" is not a boolean"},
        ThrowCase{"RequiredStarsNull", [] { GameMap(json{{"mapId", 1}, {"requiredStars", nullptr}}); },
                  "\"requiredStars\" is missing"},
        ThrowCase{"CountTooLarge",
                  [] {
                      json level = fixtureMap(0)["levelList"][0];
                      // This is 2 to the power of 32. Cut to 32 bits it would become 0, so the
                      // range has to be checked before narrowing.
                      level["gameTypeCount"] = 4294967296LL;
                      // The braces matter: with parentheses the statement would declare a variable
                      // called level instead of building a GameLevel from the JSON.
                      GameLevel{level};
                  },
                  "\"gameTypeCount\" is not a 32-bit integer"},
        ThrowCase{"NestedLevelMission",
                  [] {
                      json map = fixtureMap(0);
                      // Indexes in the message count from 0, so the second mission of the third
                      // level is reported as "levelList[2]: missionList[1]: ", one prefix for each
                      // list passed through.
                      map["levelList"][2]["missionList"][1].erase("missionObject");
                      GameMap{map};
                  },
                  "levelList[2]: missionList[1]: \"missionObject\" is missing"}),
    [](const auto& info) { return info.param.name; });

TEST(RecordJsonTest, DescriptionsFormatTheLocalisedTexts) {
    contenttest::AssetRootScope assets("description-assets");
    const std::string texts =
        R"({"Level_desc":"Collect %s","Count_desc":"in %s","APPLE":"apples","LD_MOVE":"moves","LD_TIME":"seconds"})";
    assets.writeAsset("localization/en.json", texts);
    // Both languages get the same texts, so the result does not depend on which of the two is in
    // use.
    assets.writeAsset("localization/tr.json", texts);
    // Comes after the files are written, so that an instance created by an earlier test does not
    // answer with its older texts.
    Localization::resetInstance();

    // The count and the localised object are joined first and then put into the pattern: 12 and
    // "apples" make "12 apples", which fills "Collect %s".
    EXPECT_EQ(descriptions::ofMission(GameMission("COLLECT_OBJECT", "APPLE", 12)), "Collect 12 apples");
    GameLevel level;
    // Relies on the defaults of GameLevel, TIME and 20: LD_TIME gives "seconds", and "20 seconds"
    // fills "in %s".
    EXPECT_EQ(descriptions::ofLimit(level), "in 20 seconds");
    level.gameType = "MOVE";
    level.gameTypeCount = 45;
    EXPECT_EQ(descriptions::ofLimit(level), "in 45 moves");
    // Runs while the asset scope is still alive, so these texts do not stay behind for later
    // tests.
    Localization::resetInstance();
}

}  // namespace
