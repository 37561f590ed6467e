/*
 * Checks how ZoFileUtils chooses between the map cache and the asset, and what it saves and logs
 * on the way. Each fixture test starts with no cache and with a known asset holding maps 1 and 2,
 * damages or replaces one of them, then reads the catalogue back. Map ids tell which source was
 * used, LogCapture shows what was reported, and catalogueJson compares whole catalogues by value.
 * Too short or unusable caches lead to the asset, while a bad level costs only that level.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "content/ZoFileUtils.h"
#include "storage/FileOperation.h"
#include "support/FileFaults.h"
#include "support/RegressionInputs.h"

namespace {
using nlohmann::json;

// Writes the loaded maps back to JSON in catalogue order, so two catalogues can be compared by
// content although their maps are different objects behind pointers.
json catalogueJson(const MapCatalogue& catalogue) {
    json maps = json::array();
    for (const GameMap* map : catalogue.getMaps()) maps.push_back(map->createJsonObject());
    return maps;
}

std::vector<int> mapIds(const MapCatalogue& catalogue) {
    std::vector<int> ids;
    for (const GameMap* map : catalogue.getMaps()) ids.push_back(map->mapId);
    return ids;
}

// A content text holding one map of the given id, padded with spaces to exactly size bytes.
std::string contentOfSize(int mapId, size_t size) {
    json map = contenttest::fixtureJson("mapObjects.json")["objects"][1];
    map["mapId"] = mapId;
    // One level is enough for a playable map and keeps the text short enough to be padded up to
    // the sizes under test.
    map["levelList"] = json::array({map["levelList"][0]});
    std::string text = json{{"objects", json::array({map})}}.dump();
    // Guards the resize: a longer text would be cut in the middle of the JSON instead of padded.
    // Trailing spaces are plain whitespace to the parser, so only the size changes.
    EXPECT_LE(text.size(), size);
    text.resize(size, ' ');
    return text;
}

// The asset "mapObjects.json" is the fixture (maps 1 and 2) unless a test writes another; the
// cache starts absent.
class ContentFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A cache left by an earlier run would be read in place of the asset. The asset can be
        // written here because the assets member is constructed before SetUp and has already
        // redirected the roots.
        std::remove(FileOperation::fullPath(ZoFileUtils::kMapCacheName).c_str());
        assets.writeAsset(ZoFileUtils::kMapAssetName, contenttest::readFixture("mapObjects.json"));
    }
    void TearDown() override { std::remove(FileOperation::fullPath(ZoFileUtils::kMapCacheName).c_str()); }

    void writeCache(const std::string& text) {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(FileOperation::writeToFile(ZoFileUtils::kMapCacheName, text, false));
    }

    contenttest::AssetRootScope assets{"content-assets"};
};

TEST_F(ContentFileTest, WithoutACacheTheMapsComeFromTheAsset) {
    const MapCatalogue catalogue = ZoFileUtils::readMapFromFile();
    EXPECT_EQ(mapIds(catalogue), (std::vector<int>{1, 2}));
    // Comparing the first map with its source object shows that loading and writing back lose no
    // key or value.
    EXPECT_EQ(catalogueJson(catalogue)[0], contenttest::fixtureJson("mapObjects.json")["objects"][0]);
}

TEST_F(ContentFileTest, AnEmptyMapListIsSavedButSendsTheGameBackToTheAsset) {
    // The saved text is about twenty bytes long, well inside the thousand that count as no
    // content, so the next read turns to the asset.
    ZoFileUtils::saveMapToFile({});
    const std::string cache = FileOperation::readFromFile(ZoFileUtils::kMapCacheName, false);
    EXPECT_EQ(json::parse(cache), (json{{"objects", json::array()}}));
    EXPECT_EQ(mapIds(ZoFileUtils::readMapFromFile()), (std::vector<int>{1, 2}));
}

TEST_F(ContentFileTest, SavedMapsAreReadBackEqualAndInOrder) {
    json maps = contenttest::fixtureJson("mapObjects.json")["objects"];
    // Swapping the maps and renumbering one gives the ids 9, 1 where the asset has 1, 2, so a
    // silent fallback to the asset could not pass as a successful read.
    std::swap(maps[0], maps[1]);
    maps[0]["mapId"] = 9;
    const MapCatalogue saved = MapCatalogue::fromJsonArray(maps, "test");
    ZoFileUtils::saveMapToFile(saved.getMaps());

    const std::string cache = FileOperation::readFromFile(ZoFileUtils::kMapCacheName, false);
    EXPECT_EQ(cache, json({{"objects", catalogueJson(saved)}}).dump(2));
    // Calling rfind with position 0 tests only the start of the text. nlohmann::json sorts object
    // keys, which is why levelList opens the map.
    EXPECT_EQ(cache.rfind("{\n  \"objects\": [\n    {\n      \"levelList\": [", 0), 0u);
    EXPECT_EQ(catalogueJson(ZoFileUtils::readMapFromFile()), catalogueJson(saved));
}

TEST_F(ContentFileTest, TheCacheIsPlainTextUnderABackslashName) {
    // The temporary catalogue lives until the end of this statement, so its map pointers are still
    // valid while they are saved.
    ZoFileUtils::saveMapToFile(MapCatalogue::fromJsonArray(contenttest::fixtureJson("mapObjects.json")["objects"], "t")
                                   .getMaps());
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "\\mapObjects.txt";
    const auto raw = engine::FileUtils::readFile(path);
    ASSERT_TRUE(raw.has_value());
    // With exceptions turned off, parse returns a discarded value for bad text, which fails the
    // expectation instead of throwing.
    EXPECT_FALSE(json::parse(*raw, nullptr, false).is_discarded());
}

TEST_F(ContentFileTest, ACacheOfAThousandBytesOrFewerHoldsNoContent) {
    // Id 7 is not in the asset, so the ids show the source: 1000 bytes still give maps 1 and 2,
    // while 1001 bytes give map 7.
    const std::vector<std::pair<size_t, std::vector<int>>> cases = {
        {999, {1, 2}}, {1000, {1, 2}}, {1001, {7}}, {1500, {7}}};
    for (const auto& [size, ids] : cases) {
        writeCache(contentOfSize(7, size));
        EXPECT_EQ(mapIds(ZoFileUtils::readMapFromFile()), ids) << size << " bytes";
    }
}

TEST_F(ContentFileTest, ACacheWithoutObjectsMeansNoMapsWithoutFallingBack) {
    // The filler brings the text to 1214 bytes, past the size limit, so the missing objects key
    // alone decides the result. Unlike an objects value of the wrong type, its absence gives an
    // empty catalogue and no log line.
    writeCache(json{{"version", std::string(1200, 'x')}}.dump());
    contenttest::LogCapture log;
    EXPECT_TRUE(ZoFileUtils::readMapFromFile().empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(ContentFileTest, AnUnusableCacheFallsBackToTheAssetWithALogLine) {
    const std::string good = contenttest::readFixture("mapObjects.json");
    // The 1200 filler bytes keep the handwritten cases above the size limit; a shorter text would
    // count as no content and not reach the check meant here.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"not JSON", std::string(1200, '\xff')},
        {"an array", "[" + std::string(1200, ' ') + "]"},
        {"objects not an array", json{{"objects", std::string(1200, 'x')}}.dump()},
    };
    for (const auto& [name, text] : cases) {
        writeCache(text);
        // Created anew for each case, so the expected count of one covers this read only.
        contenttest::LogCapture log;
        EXPECT_EQ(mapIds(ZoFileUtils::readMapFromFile()), (std::vector<int>{1, 2})) << name;
        EXPECT_EQ(log.count({"CONTENT: [mapObjects.txt] cannot be used; reading mapObjects.json instead"}), 1u) << name;
    }
}

TEST_F(ContentFileTest, BytesAfterTheAssetsLastBraceAreIgnored) {
    const std::string asset = contenttest::readFixture("mapObjects.json");
    // The explicit length 6 keeps the zero bytes, since a string built from the bare literal would
    // end at the first one. None of the tails holds a closing brace, which would move the end of
    // the object.
    const std::vector<std::string> tails = {"", "\n\n  ", std::string("\0\0junk", 6), "xyz\xff", "]]"};
    for (const auto& tail : tails) {
        assets.writeAsset(ZoFileUtils::kMapAssetName, asset + tail);
        EXPECT_EQ(mapIds(ZoFileUtils::readMapFromFile()), (std::vector<int>{1, 2})) << tail.size();
    }
}

TEST_F(ContentFileTest, AnAssetWithoutABraceOrMissingGivesNoMapsWithALogLine) {
    // This is valid JSON, but it has no brace, so it is reported as not being an object.
    assets.writeAsset(ZoFileUtils::kMapAssetName, "[1, 2, 3]");
    contenttest::LogCapture log;
    EXPECT_TRUE(ZoFileUtils::readMapFromFile().empty());
    EXPECT_EQ(log.count({"CONTENT: [mapObjects.json] is not a JSON object"}), 1u);

    // The path resolves inside the temporary root, so the copy written by SetUp is deleted and the
    // fixture itself stays.
    std::remove((engine::FileUtils::getInstance().fullPathForFilename(ZoFileUtils::kMapAssetName)).c_str());
    EXPECT_TRUE(ZoFileUtils::readMapFromFile().empty());
    EXPECT_EQ(log.count({"CONTENT: [mapObjects.json] is missing"}), 1u);
}

TEST_F(ContentFileTest, ABadLevelInTheCacheIsRefusedAndTheRestLoads) {
    json maps = contenttest::fixtureJson("mapObjects.json")["objects"];
    // Index 9 is the tenth level, which the log line names as level 10; nine of the ten remain.
    // The text is written raw because saveMapToFile takes only maps that are already loaded.
    maps[0]["levelList"][9]["dynamicObjectList"] = json::array();
    writeCache(json{{"objects", maps}}.dump(2));
    contenttest::LogCapture log;
    const MapCatalogue catalogue = ZoFileUtils::readMapFromFile();
    EXPECT_EQ(log.count({"CONTENT: [mapObjects.txt] map 1 level 10 refused: the dynamic object table is empty"}), 1u);
    ASSERT_EQ(catalogue.size(), 2u);
    EXPECT_EQ(catalogue.getMaps()[0]->levelList.size(), 9u);
}

// The shipped default content must load whole, whatever it holds.
TEST(ShippedContentTest, TheAssetContentLoadsWithoutARefusal) {
    const std::string shipped = std::string(KELO_ASSET_DIR) + "/mapObjects.json";
    if (!engine::FileUtils::fileExists(shipped)) GTEST_SKIP() << "no shipped content yet";
    // This test has no fixture to clear the cache, and a leftover one could be read in place of
    // the shipped asset.
    std::remove(FileOperation::fullPath(ZoFileUtils::kMapCacheName).c_str());
    contenttest::LogCapture log;
    const MapCatalogue catalogue = ZoFileUtils::readMapFromFile();
    // The streamed part is evaluated only when the expectation fails, and then there is at least
    // one line for front() to return.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_FALSE(catalogue.empty());
    for (const GameMap* map : catalogue.getMaps()) EXPECT_FALSE(map->levelList.empty()) << "map " << map->mapId;
}

}  // namespace

// Every step of a cache save fails in turn: the previous cache still reads whole, and the game
// goes on (the next save, with no fault, replaces it).
TEST_F(ContentFileTest, AFailedCacheSaveAtAnyStepKeepsThePreviousCache) {
    const MapCatalogue both = ZoFileUtils::readMapFromFile();
    ZoFileUtils::saveMapToFile(both.getMaps());
    const json previous = catalogueJson(ZoFileUtils::readMapFromFile());
    // Holds a raw pointer into the catalogue above, so that catalogue has to stay alive through
    // the loop.
    const std::vector<GameMap*> firstOnly = {both.getMaps()[0]};
    int failures = 0;
    for (int n = 1;; ++n) {
        FileFault fault(n, FileFault::writes());
        contenttest::LogCapture log;
        ZoFileUtils::saveMapToFile(firstOnly);
        // A fault that did not fire means the save has fewer than n write steps and ran to its
        // end, so the loop stops after the first undisturbed save.
        if (!fault.fired()) break;
        ++failures;
        EXPECT_EQ(log.count({"CONTENT: [mapObjects.txt] not written; the previous cache stays"}), 1u) << "step " << n;
        EXPECT_EQ(catalogueJson(ZoFileUtils::readMapFromFile()), previous) << "step " << n;
    }
    // Without a lower bound the test would also pass if the first fault never fired and no failure
    // was tried.
    EXPECT_GE(failures, 4);
    EXPECT_EQ(mapIds(ZoFileUtils::readMapFromFile()), std::vector<int>{1});
}

// Levels that cannot be played (kept as fuzz regressions) are refused by the loader with one
// line naming the map, the level and the reason; the rest of the content loads.
TEST_F(ContentFileTest, UnplayableLevelsOfTheCacheAreRefusedWithMapLevelAndReason) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"no-mission.json", "no mission"},
        {"four-missions.json", "more than three missions"},
        {"limit-zero.json", "the limit is 0"},
    };
    for (const auto& [file, reason] : cases) {
        writeCache(regressionInput("content_cache", file));
        contenttest::LogCapture log;
        const MapCatalogue catalogue = ZoFileUtils::readMapFromFile();
        // The exact total shows that the refusal is the only thing logged, so the other levels and
        // map 2 load without complaint.
        EXPECT_EQ(log.lines.size(), 1u) << file;
        EXPECT_EQ(log.count({"CONTENT: [mapObjects.txt] map 1 level 2 refused: " + reason}), 1u) << file;
        ASSERT_EQ(mapIds(catalogue), (std::vector<int>{1, 2})) << file;
        EXPECT_EQ(catalogue.findLevel(1, 2), nullptr) << file;
        // Level 3 is still found under its own number, so refusing level 2 does not renumber those
        // after it.
        EXPECT_NE(catalogue.findLevel(1, 3), nullptr) << file;
    }
}

TEST_F(ContentFileTest, ACacheNestedTooDeepIsRefusedAndTheAssetIsRead) {
    writeCache(regressionInput("content_cache", "deep-nesting.json"));
    contenttest::LogCapture log;
    const MapCatalogue catalogue = ZoFileUtils::readMapFromFile();
    EXPECT_EQ(log.count({"JSON: [mapObjects.txt] nests deeper than 64 levels; refused"}), 1u);
    EXPECT_EQ(mapIds(catalogue), (std::vector<int>{1, 2}));
}
