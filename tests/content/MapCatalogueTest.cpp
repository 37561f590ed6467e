/*
 * Checks how MapCatalogue builds itself from a JSON array of maps: what it keeps, what it refuses,
 * and the log line each refusal leaves. The tests damage a copy of the fixture, start a
 * LogCapture, load, then compare log and catalogue. A bad level costs that level alone, while a
 * bad map goes with all its levels. The later tests cover play order by id, duplicate ids, the
 * step from one level to the next, and input that is no list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ContentTestSupport.h"
#include "content/MapCatalogue.h"

namespace {
using nlohmann::json;

// Reads the file anew at each call, so a test may damage what it gets without touching another's
// data.
json fixtureMaps() { return contenttest::fixtureJson("mapObjects.json")["objects"]; }

TEST(MapCatalogueTest, ValidContentLoadsWholeWithoutALogLine) {
    // Must exist before the load, since it records just the lines written during its lifetime.
    contenttest::LogCapture log;
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(fixtureMaps(), "fixture");
    EXPECT_TRUE(log.lines.empty());
    // Asserted, not expected, because the next lines index into the maps.
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue.getMaps()[0]->levelList.size(), 10u);
    EXPECT_EQ(catalogue.getMaps()[1]->levelList.size(), 3u);

    const GameLevel* level = catalogue.findLevel(2, 3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->mapId, 2);
    EXPECT_EQ(level->levelId, 3);
    // The pair 2, 3 exists and 3, 2 does not, so a lookup that swapped map and level would be
    // caught.
    EXPECT_EQ(catalogue.findLevel(3, 2), nullptr);
    EXPECT_EQ(catalogue.findLevel(1, 11), nullptr);
    // Both ways to a map lead to the same object, not to copies.
    EXPECT_EQ(catalogue.findMap(2), catalogue.getMaps()[1]);
    EXPECT_EQ(catalogue.findMap(0), nullptr);
}

// Moving the catalogue must hand over the levels where they stand. A change that stored them by
// value in a container copied on the move would break pointers that callers hold.
TEST(MapCatalogueTest, PointersHandedOutSurviveAMove) {
    MapCatalogue first = MapCatalogue::fromJsonArray(fixtureMaps(), "fixture");
    GameLevel* level = first.findLevel(1, 5);
    const MapCatalogue moved = std::move(first);
    EXPECT_EQ(moved.findLevel(1, 5), level);
    // Reads through the pointer taken before the move, to show that the level is still alive.
    EXPECT_EQ(level->levelId, 5);
}

// levelLabel is how the log names the level: by its id, "level 4", or, when no id can be read, by
// its position counted from 0, "level #3".
struct LevelFault {
    std::string name;
    std::function<void(json& level)> damage;
    std::string levelLabel;
    std::string fault;
};

class LevelRefusalTest : public ::testing::TestWithParam<LevelFault> {};

// Level 4 of map 1 is damaged; it alone is refused, with one line naming map, level and fault.
TEST_P(LevelRefusalTest, RefusesTheLevelAloneWithALogLine) {
    json maps = fixtureMaps();
    // Index 3 is the fourth level, whose id is 4.
    GetParam().damage(maps[0]["levelList"][3]);
    contenttest::LogCapture log;
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(maps, "mapObjects.txt");

    // Exactly one line: a refused level is reported once, and its neighbours not at all.
    ASSERT_EQ(log.lines.size(), 1u);
    // count wants all the parts in the same line, so source, label and fault cannot come from
    // different messages.
    EXPECT_EQ(log.count({"CONTENT: [mapObjects.txt]", "map 1 " + GetParam().levelLabel + " refused", GetParam().fault}),
              1u)
        << log.lines[0];
    ASSERT_EQ(catalogue.size(), 2u);
    const GameMap& map = *catalogue.getMaps()[0];
    // Ten levels less one. The ids at index 2 and 3 are then 3 and 5, which shows that the gap
    // closes and the order stays.
    ASSERT_EQ(map.levelList.size(), 9u);
    EXPECT_EQ(map.levelList[2]->levelId, 3);
    EXPECT_EQ(map.levelList[3]->levelId, 5);
    EXPECT_EQ(catalogue.getMaps()[1]->levelList.size(), 3u);
}

// Each kind of fault the rules name (ContentRulesTest holds them all) reaches the log the same way.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelRefusalTest,
    ::testing::Values(
        LevelFault{"MissingKey", [](json& l) { l.erase("gameType"); }, "level 4", "gameType is missing"},
        LevelFault{"TextForNumber", [](json& l) { l["gameTypeCount"] = "45"; }, "level 4",
                   "gameTypeCount is not a number"},
        LevelFault{"MissingLevelId", [](json& l) { l.erase("levelId"); }, "level #3", "levelId is missing"},
        LevelFault{"NotAnObject", [](json& l) { l = 5; }, "level #3", "the level is not an object"},
        LevelFault{"MissionKeyMissing", [](json& l) { l["missionList"][0].erase("missionCount"); }, "level 4",
                   "missionList[0].missionCount is missing"},
        LevelFault{"NoMission", [](json& l) { l["missionList"] = json::array(); }, "level 4", "no mission"},
        LevelFault{"MoreThanThreeMissions",
                   [](json& l) {
                       // Three copies on top of the missions already there make at least four,
                       // whatever number the fixture's level starts with.
                       for (int i = 0; i < 3; ++i) l["missionList"].push_back(l["missionList"][0]);
                   },
                   "level 4", "more than three missions"},
        LevelFault{"LimitZero", [](json& l) { l["gameTypeCount"] = 0; }, "level 4", "the limit is 0"},
        LevelFault{"ShortTable", [](json& l) { l["dynamicObjectList"][2]["probability"] = 19; }, "level 4",
                   "the probabilities add up to 99, less than 100"}),
    [](const auto& info) { return info.param.name; });

// mapLabel follows the same scheme as for levels: "map 2" by id, or "map #1" by position from 0
// when the id cannot be read.
struct MapFault {
    std::string name;
    std::function<void(json& map)> damage;
    std::string mapLabel;
    std::string fault;
};

class MapRefusalTest : public ::testing::TestWithParam<MapFault> {};

// Map 2 is damaged; it is refused with all its levels and map 1 still loads.
TEST_P(MapRefusalTest, RefusesTheMapWithALogLine) {
    json maps = fixtureMaps();
    GetParam().damage(maps[1]);
    contenttest::LogCapture log;
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(maps, "mapList");

    // The levels that go down with the map get no lines of their own.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.count({"CONTENT: [mapList]", GetParam().mapLabel + " refused", GetParam().fault}), 1u)
        << log.lines[0];
    ASSERT_EQ(catalogue.size(), 1u);
    EXPECT_EQ(catalogue.getMaps()[0]->mapId, 1);
    EXPECT_EQ(catalogue.getMaps()[0]->levelList.size(), 10u);
}

// The label comes from the damaged record. An id of the wrong type leaves just the position, while
// 2147483647 is a readable number and is printed even though it is the fault.
INSTANTIATE_TEST_SUITE_P(
    Table, MapRefusalTest,
    ::testing::Values(
        MapFault{"RequiredStarsMissing", [](json& m) { m.erase("requiredStars"); }, "map 2",
                 "requiredStars is missing"},
        MapFault{"NameOfWrongType", [](json& m) { m["mapName"] = 5; }, "map 2", "mapName is not a string"},
        MapFault{"LevelListOfWrongType", [](json& m) { m["levelList"] = "levels"; }, "map 2",
                 "levelList is not an array"},
        MapFault{"IdAsText", [](json& m) { m["mapId"] = "2"; }, "map #1", "mapId is not a number"},
        // A map id near the top of 32 bits would wrap the menu's level number.
        MapFault{"IdNear32Bits", [](json& m) { m["mapId"] = 2147483647; }, "map 2147483647",
                 "mapId is not between 1 and 999"},
        MapFault{"NotAnObject", [](json& m) { m = json::array(); }, "map #1", "the map is not an object"}),
    [](const auto& info) { return info.param.name; });

TEST(MapCatalogueTest, EveryBadLevelIsReportedAndAMapMayEndEmpty) {
    json maps = fixtureMaps();
    // The levels lose mapId but keep levelId. Each is refused with its own line, and the map stays
    // in the catalogue with an empty list.
    for (auto& level : maps[1]["levelList"]) level.erase("mapId");
    contenttest::LogCapture log;
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(maps, "mapList");
    EXPECT_EQ(log.count({"map 2 level", "refused", "mapId is missing"}), 3u);
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_TRUE(catalogue.getMaps()[1]->levelList.empty());
}

// Ids of the maps and "map_level" of every level, in the catalogue's order.
std::vector<int> mapIds(const MapCatalogue& catalogue) {
    std::vector<int> ids;
    for (const GameMap* map : catalogue.getMaps()) ids.push_back(map->mapId);
    return ids;
}

// A template, because it is given both the catalogue's levelsInOrder and a map's own levelList; it
// needs no more than elements that reach a level through an arrow.
template <typename Levels>
std::vector<std::string> labels(const Levels& levels) {
    std::vector<std::string> out;
    for (const auto& level : levels) out.push_back(std::to_string(level->mapId) + "_" + std::to_string(level->levelId));
    return out;
}

// The fixture's maps 1 and 2 as maps 1 to 4 of three levels each, listed as the given ids.
json mapsListedAs(const std::vector<int>& ids) {
    const json fixture = fixtureMaps();
    json maps = json::array();
    for (int id : ids) {
        // Each map is a copy of the fixture's second entry, which has three levels, and so they
        // differ in their ids alone.
        json map = fixture[1];
        map["mapId"] = id;
        // The levels must follow the new map id, since a level that names another map is refused.
        for (auto& level : map["levelList"]) level["mapId"] = id;
        maps.push_back(map);
    }
    return maps;
}

// Play order is by map id whatever order the maps are listed in: the menu and the record's
// opening of levels walk the same order.
TEST(MapCatalogueTest, MapsAreInPlayOrderByIdWhateverTheListOrder) {
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(mapsListedAs({2, 1, 4, 3}), "mapList");
    EXPECT_EQ(mapIds(catalogue), (std::vector<int>{1, 2, 3, 4}));
    const std::vector<std::string> order = labels(catalogue.levelsInOrder());
    // Four maps of three levels. Index 3 is therefore the first level of the second map, and index
    // 11 the last of all.
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(order[0], "1_1");
    EXPECT_EQ(order[3], "2_1");
    EXPECT_EQ(order[11], "4_3");

    MapCatalogue added;
    // addMap must sort by id as well, not just the load from JSON.
    for (int id : {3, 1, 2}) added.addMap(std::make_unique<GameMap>("m", id, 0));
    EXPECT_EQ(mapIds(added), (std::vector<int>{1, 2, 3}));
    // A second map with an id already present is turned away with a null pointer, and the size
    // below stays 3.
    EXPECT_EQ(added.addMap(std::make_unique<GameMap>("again", 2, 0)), nullptr) << "one map an id";
    EXPECT_EQ(added.size(), 3u);
}

// What would make two levels one, or put a level where its own ids do not say, is refused like
// a fault of the rules, the first of each id kept.
TEST(MapCatalogueTest, ASecondMapOrLevelOfAnIdAndALevelOfAnotherMapAreRefused) {
    json maps = mapsListedAs({1, 2, 1});
    // The name tells the two maps with id 1 apart, so that the check below can see which one was
    // kept.
    maps[2]["mapName"] = "second map 1";
    // The third level of map 2 now claims id 1, which its first level already has; on the next
    // line the second level claims to belong to map 3. Only 2_1 is left of that map.
    maps[1]["levelList"][2]["levelId"] = 1;
    maps[1]["levelList"][1]["mapId"] = 3;
    contenttest::LogCapture log;
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(maps, "mapList");
    EXPECT_EQ(log.count({"CONTENT: [mapList]", "map 1 refused", "mapId is already read"}), 1u);
    EXPECT_EQ(log.count({"map 2 level 1 refused", "levelId is already in the map"}), 1u);
    EXPECT_EQ(log.count({"map 2 level 2 refused", "mapId is not its map's"}), 1u);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(mapIds(catalogue), (std::vector<int>{1, 2}));
    EXPECT_NE(catalogue.findMap(1)->mapName, "second map 1");
    EXPECT_EQ(labels(catalogue.findMap(2)->levelList), (std::vector<std::string>{"2_1"}));
}

TEST(MapCatalogueTest, TheLevelAfterStepsOverRefusedLevelsAndEmptyMaps) {
    json maps = mapsListedAs({1, 2, 3, 4});
    maps[0]["levelList"][1]["missionList"] = json::array();  // 1_2 refused
    maps[1]["levelList"] = json::array();                    // map 2 without levels
    const MapCatalogue catalogue = MapCatalogue::fromJsonArray(maps, "mapList");
    // Turns the answer into a label and a null pointer into "none", so a failure prints something
    // readable.
    const auto after = [&catalogue](int mapId, int levelId) {
        const GameLevel* level = catalogue.levelAfter(mapId, levelId);
        return level ? std::to_string(level->mapId) + "_" + std::to_string(level->levelId) : std::string("none");
    };
    // 1_2 was refused, so 1_3 comes next; after 1_3 the search passes the empty map 2 and lands on
    // 3_1.
    EXPECT_EQ(after(1, 1), "1_3");
    EXPECT_EQ(after(1, 3), "3_1");
    EXPECT_EQ(after(3, 2), "3_3");
    EXPECT_EQ(after(4, 3), "none") << "the content's last level";
    // The start must be a level of the catalogue: the answer is not the next one that would follow
    // by number, 1_3.
    EXPECT_EQ(after(1, 2), "none") << "a refused level is no level";
    EXPECT_EQ(after(5, 1), "none");
}

TEST(MapCatalogueTest, AMapListThatIsNotAnArrayGivesNoMaps) {
    contenttest::LogCapture log;
    EXPECT_TRUE(MapCatalogue::fromJsonArray(json::object(), "mapList").empty());
    EXPECT_EQ(log.count({"CONTENT: [mapList]", "not an array"}), 1u);
    // Null gives an empty catalogue without a log line, unlike an object, which is why the count
    // of lines is still 1 afterwards.
    EXPECT_TRUE(MapCatalogue::fromJsonArray(nullptr, "mapList").empty());
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
