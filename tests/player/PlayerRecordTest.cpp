/*
 * Checks what a won level does to a player record: gems and stars are credited, the best result is
 * kept, the next level or map opens, observers hear of it and the file is saved. The fixture first
 * puts map content into the cache file and reloads ContentStore, because opening a level needs the
 * number of levels per map. Results then go through win into Player::addLevel, and entries turns
 * the level list into one string to compare. openImmediateLevel is also run alone on hand-built
 * maps and content.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "content/ContentStore.h"
#include "content/MapCatalogue.h"
#include "player/Player.h"
#include "player/PlayerClock.h"
#include "player/PlayerObserver.h"

namespace {
using nlohmann::json;

// Every level entry of the record as "map-level:stars/score/earnedGems", in list order.
std::string entries(const PlayerGameInfo& info) {
    std::string text;
    for (const auto& map : info.mapInfoList) {
        for (const auto& level : map->levelInfoList) {
            if (!text.empty()) text += " ";
            text += std::to_string(level->mapId) + "-" + std::to_string(level->levelId) + ":" +
                    std::to_string(level->stars) + "/" + std::to_string(level->score) + "/" +
                    std::to_string(level->earnedGems);
        }
    }
    return text;
}

class CountingObserver : public PlayerObserver {
public:
    void update() override { ++updates; }
    int updates = 0;
};

// The player's content is the test fixture: map 1 with 10 levels, map 2 with 3.
class PlayerRecordTest : public playertest::CleanWritableDir {
protected:
    void SetUp() override {
        CleanWritableDir::SetUp();
        const auto text = engine::FileUtils::readFile(std::string(KELO_TEST_DATA_DIR) + "/content/mapObjects.json");
        ASSERT_TRUE(text.has_value());
        ASSERT_TRUE(FileOperation::writeToFile(ZoFileUtils::kMapCacheName, *text, false));
        // An earlier test of the program may have read other content already.
        ContentStore::reload();
    }

    // The constructor takes map before level, the reverse of getLevelInfo.
    void win(Player& player, int mapId, int levelId, int stars, int score) {
        player.addLevel(std::make_unique<PlayerLevelInfo>(mapId, levelId, stars, score));
    }

    bool playerFileExists() const { return engine::FileUtils::fileExists(FileOperation::fullPath("player.txt")); }
};

TEST_F(PlayerRecordTest, AFreshRecordHoldsTheDefaults) {
    const Player player;
    EXPECT_EQ(player.gameInfo().level, 1);
    EXPECT_EQ(player.gameInfo().stars, 0);
    EXPECT_EQ(player.gameInfo().lives, 5);
    EXPECT_EQ(player.gameInfo().maxLives, 5);
    EXPECT_EQ(player.profileInfo().gem, 10);
    EXPECT_EQ(player.profileInfo().displayName, "Player");
    EXPECT_EQ(entries(player.gameInfo()), "1-1:0/0/0");
    EXPECT_FALSE(player.getLevelInfo(1, 1)->isSynced);
    EXPECT_EQ(player.timeInfo().lastLiveMillis, 0);
    // A new entry for map 1 already lists level 1, while one for map 2 starts empty; openedMaps
    // has to allow for that.
    EXPECT_EQ(PlayerMapInfo(1).levelInfoList.size(), 1u);
    EXPECT_TRUE(PlayerMapInfo(2).levelInfoList.empty());
}

struct Win {
    int mapId, levelId, stars, score;
};

// A better result is news for the backend even where the old one was confirmed; a worse one
// changes nothing, the flag included.
TEST_F(PlayerRecordTest, ABetterResultMarksAConfirmedEntryUnsyncedAgain) {
    Player player;
    win(player, 1, 1, 1, 100);
    ASSERT_TRUE(player.markLevelSynced(1, 1));
    win(player, 1, 1, 1, 90);
    EXPECT_TRUE(player.getLevelInfo(1, 1)->isSynced);
    win(player, 1, 1, 2, 200);
    EXPECT_FALSE(player.getLevelInfo(1, 1)->isSynced);
}

struct AddLevelCase {
    std::string name;
    std::vector<Win> before;  // earlier wins
    Win result;
    int gem;
    int stars;
    // Goes up by one for each opening and is neither a level id nor the number of entries: a win
    // on unopened level 5 adds an entry but leaves it at 1, and opening map 2 after ten levels
    // makes it 11.
    int level;
    std::string entries;
    bool saved;  // whether the last win wrote the file
};

class AddLevelTest : public PlayerRecordTest, public ::testing::WithParamInterface<AddLevelCase> {};

TEST_P(AddLevelTest, CreditsStoresOpensAndSaves) {
    const AddLevelCase& c = GetParam();
    Player player;
    for (const Win& w : c.before) win(player, w.mapId, w.levelId, w.stars, w.score);
    // The earlier wins may have saved the file too, so it is removed to make its presence speak
    // for the last win alone.
    std::remove(FileOperation::fullPath("player.txt").c_str());

    win(player, c.result.mapId, c.result.levelId, c.result.stars, c.result.score);
    EXPECT_EQ(player.profileInfo().gem, c.gem);
    EXPECT_EQ(player.gameInfo().stars, c.stars);
    EXPECT_EQ(player.gameInfo().level, c.level);
    EXPECT_EQ(entries(player.gameInfo()), c.entries);
    EXPECT_EQ(playerFileExists(), c.saved);
    if (c.saved) {
        // The file must equal the record after the opening, so a save made only before the next
        // level was added would fail here.
        EXPECT_EQ(ZoFileUtils::getPlayer(), player.createJsonObject());
    }
}

// One star and 100 points per level: nine wins bring 10 + 9 = 19 gems, 9 stars and a level count
// of 10, one win short of the end of map 1.
std::vector<Win> winsOfMapOne(int upTo) {
    std::vector<Win> wins;
    for (int level = 1; level <= upTo; ++level) wins.push_back({1, level, 1, 100});
    return wins;
}

// Gems start at 10 and grow by one for each star above the entry's best: two stars then three give
// 10 + 2 + 1 = 13. A repeat with an equal or lower score writes nothing, while 900 points with one
// star after 800 with three raise the score and keep the stars. In the last row the list has two
// entries, so map 2 of the content supplies the count of 3, and winning 3-1 opens 3-2.
INSTANTIATE_TEST_SUITE_P(
    Table, AddLevelTest,
    ::testing::Values(
        AddLevelCase{"FirstWinOpensTheNextLevel", {}, {1, 1, 3, 1200}, 13, 3, 2, "1-1:3/1200/3 1-2:0/0/0", true},
        AddLevelCase{"EqualScoreChangesNothing", {{1, 1, 3, 1200}}, {1, 1, 3, 1200}, 13, 3, 2,
                     "1-1:3/1200/3 1-2:0/0/0", false},
        AddLevelCase{"LowerScoreChangesNothing", {{1, 1, 3, 1200}}, {1, 1, 2, 900}, 13, 3, 2,
                     "1-1:3/1200/3 1-2:0/0/0", false},
        AddLevelCase{"HigherScoreRaisesTheScoreOnly", {{1, 1, 3, 1200}}, {1, 1, 3, 1500}, 13, 3, 2,
                     "1-1:3/1500/3 1-2:0/0/0", true},
        AddLevelCase{"MoreStarsCreditTheDifference", {{1, 1, 2, 800}}, {1, 1, 3, 1000}, 13, 3, 2,
                     "1-1:3/1000/3 1-2:0/0/0", true},
        AddLevelCase{"FewerStarsNeverLowerTheBest", {{1, 1, 3, 800}}, {1, 1, 1, 900}, 13, 3, 2,
                     "1-1:3/900/3 1-2:0/0/0", true},
        AddLevelCase{"ReplayingAnOlderLevelOpensNothing", {{1, 1, 1, 100}, {1, 2, 1, 100}}, {1, 1, 2, 300}, 13, 3, 3,
                     "1-1:2/300/2 1-2:1/100/1 1-3:0/0/0", true},
        AddLevelCase{"TheLastLevelOfAMapOpensTheNextMap", winsOfMapOne(9), {1, 10, 1, 100}, 20, 10, 11,
                     "1-1:1/100/1 1-2:1/100/1 1-3:1/100/1 1-4:1/100/1 1-5:1/100/1 1-6:1/100/1 1-7:1/100/1 "
                     "1-8:1/100/1 1-9:1/100/1 1-10:1/100/1 2-1:0/0/0",
                     true},
        AddLevelCase{"ALevelNotYetOpenedIsAppendedAndOpensNothing", {}, {1, 5, 2, 100}, 12, 2, 1,
                     "1-1:0/0/0 1-5:2/100/2", true},
        // The count of levels comes from the n-th map of the content, n the number of map entries.
        AddLevelCase{"AMapNotYetOpenedGetsAnEntry", {}, {3, 1, 2, 100}, 12, 2, 2, "1-1:0/0/0 3-1:2/100/2 3-2:0/0/0",
                     true}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerRecordTest, AWinOnARecordWithoutMapsListsLevelOneOnce) {
    json record = Player().createJsonObject();
    // Map 1 now needs a new entry, which starts with level 1 already in it; the win must fill that
    // one, not append a second 1-1.
    record["gameInfo"]["mapInfoList"] = json::array();
    Player player(record);
    win(player, 1, 1, 3, 500);
    EXPECT_EQ(entries(player.gameInfo()), "1-1:3/500/3 1-2:0/0/0");
    EXPECT_EQ(player.profileInfo().gem, 13);
}

// Records of the given map entries, each holding levels 1..count.
std::unique_ptr<PlayerGameInfo> openedMaps(const std::vector<std::pair<int, int>>& maps) {
    json info = PlayerGameInfo().createJsonObject();
    info["mapInfoList"] = json::array();
    for (const auto& [mapId, count] : maps) {
        PlayerMapInfo map(mapId);
        // Drops the level 1 that a new map 1 entry brings along; the loop would otherwise list it
        // twice.
        map.levelInfoList.clear();
        for (int level = 1; level <= count; ++level) {
            map.addLevelInfo(std::make_unique<PlayerLevelInfo>(mapId, level, 1, 1));
        }
        info["mapInfoList"].push_back(map.createJsonObject());
    }
    return std::make_unique<PlayerGameInfo>(info);
}

// Content of the given maps, in the given order, each with count default levels.
MapCatalogue contentOf(const std::vector<std::pair<int, int>>& maps) {
    MapCatalogue catalogue;
    for (const auto& [mapId, count] : maps) {
        GameMap* map = catalogue.addMap(std::make_unique<GameMap>("m", mapId, 0));
        for (int level = 0; level < count; ++level) map->levelList.push_back(std::make_unique<GameLevel>());
    }
    return catalogue;
}

struct OpenCase {
    std::string name;
    std::vector<std::pair<int, int>> opened;   // map entries: (map id, levels opened)
    std::vector<std::pair<int, int>> content;  // content maps: (map id, levels)
    Win won;
    std::string after;                         // the last map entry's newest level, or "" if none
    // openedMaps leaves the count at its default of 1 whatever maps it lists, so 2 means one
    // opening and 1 means none.
    int levelCount;
};

std::string newestEntry(const PlayerGameInfo& info) {
    // Calling back() on an empty vector is undefined, so both lists are checked first, the outer
    // one before the inner.
    if (info.mapInfoList.empty() || info.mapInfoList.back()->levelInfoList.empty()) return "";
    const auto& level = info.mapInfoList.back()->levelInfoList.back();
    return std::to_string(level->mapId) + "-" + std::to_string(level->levelId);
}

// A level opens only when the win is on the newest entry. The count of levels comes from the
// content map whose id equals the number of map entries: with map 2 listed before map 1, one entry
// still picks map 1 with its 2 levels, so winning 1-2 opens 2-1 and not 1-3. With two entries and
// content ids 1 and 3 there is no map 2, so nothing opens. After a map's last level the next map
// gets its entry even if the content lacks it.
TEST(OpenImmediateLevelTest, OpensWhatFollowsTheNewestLevelOnly) {
    const std::vector<OpenCase> cases = {
        {"NextLevel", {{1, 1}}, {{1, 10}, {2, 3}}, {1, 1, 3, 1}, "1-2", 2},
        {"NextMap", {{1, 10}}, {{1, 10}, {2, 3}}, {1, 10, 3, 1}, "2-1", 2},
        {"NextMapEvenIfTheContentLacksIt", {{1, 10}, {2, 3}}, {{1, 10}, {2, 3}}, {2, 3, 3, 1}, "3-1", 2},
        {"ContentOrderedById", {{1, 2}}, {{2, 3}, {1, 2}}, {1, 2, 3, 1}, "2-1", 2},
        {"OlderLevel", {{1, 3}}, {{1, 10}}, {1, 2, 3, 1}, "1-3", 1},
        {"OlderMap", {{1, 10}, {2, 1}}, {{1, 10}, {2, 3}}, {1, 10, 3, 1}, "2-1", 1},
        {"NoNthMapWhenAnIdIsMissing", {{1, 10}, {2, 1}}, {{1, 10}, {3, 3}}, {2, 1, 3, 1}, "2-1", 1},
        {"NoContent", {{1, 1}}, {}, {1, 1, 3, 1}, "1-1", 1},
        {"NoMapEntries", {}, {{1, 10}}, {1, 1, 3, 1}, "", 1},
    };
    for (const auto& c : cases) {
        auto info = openedMaps(c.opened);
        const MapCatalogue content = contentOf(c.content);
        info->openImmediateLevel(PlayerLevelInfo(c.won.mapId, c.won.levelId, c.won.stars, c.won.score),
                                 content.getMaps());
        EXPECT_EQ(newestEntry(*info), c.after) << c.name;
        EXPECT_EQ(info->level, c.levelCount) << c.name;
    }
}

TEST_F(PlayerRecordTest, GetLevelInfoTakesTheLevelFirst) {
    Player player;
    win(player, 1, 1, 1, 100);
    // Makes both (2, 1) and (1, 2) name an existing entry: level 2 of map 1, opened by the win
    // above, and level 1 of map 2, won here. Swapped arguments would thus return the wrong level
    // rather than null.
    win(player, 2, 1, 2, 100);
    ASSERT_NE(player.getLevelInfo(2, 1), nullptr);
    EXPECT_EQ(player.getLevelInfo(2, 1)->mapId, 1);
    EXPECT_EQ(player.getLevelInfo(2, 1)->levelId, 2);
    ASSERT_NE(player.getLevelInfo(1, 2), nullptr);
    EXPECT_EQ(player.getLevelInfo(1, 2)->stars, 2);
    EXPECT_EQ(player.getLevelInfo(3, 1), nullptr);
}

TEST_F(PlayerRecordTest, GemsSaveAndNotifyLivesOnlyNotify) {
    Player player;
    CountingObserver observer;
    observer.setModel(&player);

    player.addGem(3);
    EXPECT_EQ(player.profileInfo().gem, 13);
    EXPECT_EQ(observer.updates, 1);
    EXPECT_EQ(ZoFileUtils::getPlayer()["profileInfo"]["gem"], 13);
    player.addGem(-5);
    EXPECT_EQ(ZoFileUtils::getPlayer()["profileInfo"]["gem"], 8);
    EXPECT_EQ(observer.updates, 2);

    // addGem has saved the file, so it must go before its absence can show that addLive does not
    // save.
    std::remove(FileOperation::fullPath("player.txt").c_str());
    player.addLive(2);
    EXPECT_EQ(player.gameInfo().lives, 7);  // no cap
    EXPECT_EQ(observer.updates, 3);
    EXPECT_FALSE(playerFileExists());
    EXPECT_EQ(player.timeInfo().lastLiveMillis, 0);
}

// The map menu redraws its grid from what an observer sees last: that must be the record with the
// won level's successor open, not the one between the gem credit and the opening.
TEST_F(PlayerRecordTest, AWonLevelIsAnnouncedOnceTheNextLevelIsOpen) {
    struct Watcher : PlayerObserver {
        const Player* player = nullptr;
        int lastLevel = 0, lastGem = 0;
        void update() override {
            lastLevel = player->gameInfo().level;
            lastGem = player->profileInfo().gem;
        }
    };
    Player player;
    Watcher watcher;
    watcher.player = &player;
    watcher.setModel(&player);
    win(player, 1, 1, 3, 1200);
    EXPECT_EQ(watcher.lastLevel, 2);
    EXPECT_EQ(watcher.lastGem, 13);
}

TEST_F(PlayerRecordTest, SetPlayerGsIdTakesTheUserIdOrLogsAndKeepsTheOldOne) {
    struct Case {
        std::string answer;
        std::string gsId;
        bool logged;
    };
    const std::vector<Case> cases = {
        {R"({"userId":"5a1b","displayName":"x"})", "5a1b", false},
        {R"({"displayName":"x"})", "5a1b", true},
        {R"({"userId":42})", "5a1b", true},
        {"not json", "5a1b", true},
        {R"({"userId":"77"})", "77", false},
    };
    // One player serves all rows in order, so a rejected answer must leave the id from an earlier
    // row, here 5a1b, in place. Text that is not JSON and a numeric id are refused alike, without
    // an exception.
    Player player;
    for (const auto& c : cases) {
        playertest::LogCapture log;
        player.setPlayerGsId(c.answer);
        EXPECT_EQ(player.profileInfo().gsId, c.gsId) << c.answer;
        EXPECT_EQ(log.count("PLAYER: the authentication answer has no \"userId\""), c.logged ? 1u : 0u) << c.answer;
    }
    // None of the answers writes the file, the accepted ones included.
    EXPECT_FALSE(playerFileExists());
}

TEST(PlayerClockTest, TestsSetTheTimeAndRestoreTheSystemClock) {
    const auto previous = playerclock::setNowFunction([] { return std::int64_t{4102444800}; });
    EXPECT_EQ(playerclock::nowSeconds(), 4102444800);
    playerclock::setNowFunction(previous);
    // The lower bound lies in the past and the upper one is the faked time, so both together show
    // that the system clock is back.
    EXPECT_GT(playerclock::nowSeconds(), 1600000000);
    EXPECT_LT(playerclock::nowSeconds(), 4102444800);
}

}  // namespace
