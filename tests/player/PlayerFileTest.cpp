/*
 * Follows a player record between memory and disk: saving writes compact JSON in scrambled form,
 * loading reads it back, and a missing or empty file yields the default record. A file that does
 * not parse or breaks the record's layout also yields the default, but is kept aside under another
 * name and reported in one log line. The tests compare JSON, directory listings and captured log
 * lines. The scramble key is a program-wide setting, so a test that changes it must set it back.
 */
#include <gtest/gtest.h>


#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "storage/rwfile.h"
#include "support/FileFaults.h"

namespace {
using nlohmann::json;

// Compared as text with dump(), which works because nlohmann::json keeps object keys sorted; a key
// added to the record has to go in at its alphabetical place.
const std::string kDefaultRecord =
    R"({"gameInfo":{"level":1,"lives":5,"mapInfoList":[{"collectedStars":0,"levelInfoList":[{"earnedGems":0,)"
    R"("isSynced":false,"levelId":1,"mapId":1,"score":0,"stars":0}],"mapId":1}],"maxLives":5,"stars":0},)"
    R"("profileInfo":{"displayName":"Player","fbId":"","gem":10,"gsId":"","localFbId":""},)"
    R"("timeInfo":{"lastLiveMillis":0,"liveBoostRemainMinute":0,"nextLiveDurationMinute":0}})";

// A complete record that differs from the default in every part.
json sampleRecord() {
    json record = json::parse(kDefaultRecord);
    record["gameInfo"]["level"] = 3;
    record["gameInfo"]["mapInfoList"][0]["levelInfoList"].push_back(
        {{"earnedGems", 2}, {"isSynced", true}, {"levelId", 2}, {"mapId", 1}, {"score", 640}, {"stars", 2}});
    record["profileInfo"]["gsId"] = "gs-123";
    // The literal is split because a hex escape takes in all hex digits that follow, so the e
    // would otherwise become part of the escape before it.
    record["profileInfo"]["displayName"] = "Ay\xC5\x9F" "e";
    record["timeInfo"]["lastLiveMillis"] = 4102444800LL;  // 2100-01-01, beyond 32 bits
    return record;
}

// A failed ASSERT returns only from this helper, not from the calling test. The final true asks
// for scrambling, as the player file is stored.
void writePlayerFile(const std::string& text) {
    ASSERT_TRUE(FileOperation::writeToFile(ZoFileUtils::kPlayerFileName, text, true));
}

std::string rawPlayerFile() { return FileOperation::readFromFile(ZoFileUtils::kPlayerFileName, false); }

class PlayerFileTest : public playertest::CleanWritableDir {};

TEST_F(PlayerFileTest, AFreshInstallHasNoPlayerAndGetsTheDefaultRecordWithoutWriting) {
    EXPECT_TRUE(ZoFileUtils::getPlayer().is_null());
    playertest::LogCapture log;
    const auto player = Player::load();
    EXPECT_EQ(player->createJsonObject().dump(), kDefaultRecord);
    EXPECT_TRUE(playertest::writableFiles().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PlayerFileTest, AnEmptyFileGivesTheDefaultRecord) {
    writePlayerFile("");
    EXPECT_TRUE(ZoFileUtils::getPlayer().is_null());
    EXPECT_EQ(Player::load()->createJsonObject().dump(), kDefaultRecord);
}

TEST_F(PlayerFileTest, TheSavedFileIsTheScrambledCompactRecord) {
    Player player(sampleRecord());
    player.save();
    const std::string raw = rawPlayerFile();
    // With exceptions turned off, parse returns a discarded value for bad text; that shows the
    // bytes on disk are not plain JSON.
    EXPECT_TRUE(json::parse(raw, nullptr, false).is_discarded());
    EXPECT_EQ(rwfile::encryptDecrypt(raw), sampleRecord().dump());
    EXPECT_EQ(ZoFileUtils::getPlayer(), sampleRecord());
}

TEST_F(PlayerFileTest, ARecordSurvivesSaveAndLoadIncludingA64BitTimer) {
    Player(sampleRecord()).save();
    const auto loaded = Player::load();
    EXPECT_EQ(loaded->createJsonObject(), sampleRecord());
    EXPECT_EQ(loaded->timeInfo().lastLiveMillis, 4102444800LL);
    // JSON equality treats 5 and 5.0 as equal, so the comparison above would not notice a timer
    // that came back as a floating-point number.
    EXPECT_TRUE(loaded->createJsonObject()["timeInfo"]["lastLiveMillis"].is_number_integer());
}

// A missing or null id reads as an empty string and a missing list as an empty list, without a log
// line; the rest of the record, such as level 3, must survive.
TEST_F(PlayerFileTest, OptionalIdsAndListsMayBeMissingOrNull) {
    json record = sampleRecord();
    record["profileInfo"].erase("gsId");
    record["profileInfo"]["fbId"] = nullptr;
    record["profileInfo"].erase("localFbId");
    record["gameInfo"]["mapInfoList"][0].erase("levelInfoList");
    writePlayerFile(record.dump());
    playertest::LogCapture log;
    const auto player = Player::load();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(player->profileInfo().gsId, "");
    EXPECT_EQ(player->profileInfo().fbId, "");
    EXPECT_EQ(player->profileInfo().localFbId, "");
    ASSERT_EQ(player->gameInfo().mapInfoList.size(), 1u);
    EXPECT_TRUE(player->gameInfo().mapInfoList[0]->levelInfoList.empty());
    EXPECT_EQ(player->gameInfo().level, 3);

    record["gameInfo"].erase("mapInfoList");
    writePlayerFile(record.dump());
    EXPECT_TRUE(Player::load()->gameInfo().mapInfoList.empty());
}

struct DamagedCase {
    std::string name;
    std::string content;  // written scrambled with the current key
    std::string fault;    // what the log line must say
};

json without(json record, const std::string& part, const std::string& key) {
    record[part].erase(key);
    return record;
}

json with(json record, const json::json_pointer& where, const json& value) {
    record[where] = value;
    return record;
}

class DamagedPlayerFileTest : public playertest::CleanWritableDir,
                              public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedPlayerFileTest, GivesTheDefaultRecordAndKeepsTheFileAside) {
    writePlayerFile(GetParam().content);
    // Read before Player::load, which moves the file away; the kept copy must match it byte for
    // byte.
    const std::string raw = rawPlayerFile();
    playertest::LogCapture log;
    const auto player = Player::load();

    EXPECT_EQ(player->createJsonObject().dump(), kDefaultRecord);
    // The full listing also proves that player.txt itself is gone and that loading wrote no fresh
    // one.
    EXPECT_EQ(playertest::writableFiles(), (std::vector<std::string>{"\\player.txt.damaged-1"}));
    EXPECT_EQ(FileOperation::readFromFile("player.txt.damaged-1", false), raw);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count("PLAYER: [player.txt]"), 1u) << log.lines()[0];
    EXPECT_EQ(log.count(GetParam().fault), 1u) << log.lines()[0];
    EXPECT_EQ(log.count("kept aside as [player.txt.damaged-1]"), 1u) << log.lines()[0];

    // The first change writes a fresh file; what was kept aside stays.
    player->addGem(1);
    // The default record has 10 gems, so one more gives 11.
    EXPECT_EQ(ZoFileUtils::getPlayer()["profileInfo"]["gem"], 11);
    EXPECT_EQ(FileOperation::readFromFile("player.txt.damaged-1", false), raw);
}

// The rows cover text that is not JSON, a value that is no object, a missing part or key, and a
// wrong type. The first field becomes the test name, so it must be unique and hold only letters,
// digits or underscores. NotText passes its length of 4 because a plain literal would end at the
// zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPlayerFileTest,
    ::testing::Values(
        DamagedCase{"Truncated", sampleRecord().dump().substr(0, 60), "does not parse"},
        DamagedCase{"NotText", std::string("\x01\x02\xff\0", 4), "does not parse"},
        DamagedCase{"AString", "\"hello\"", "not an object where \"gameInfo\" was expected"},
        DamagedCase{"OnlyProfileAndTime", json{{"profileInfo", sampleRecord()["profileInfo"]},
                                               {"timeInfo", sampleRecord()["timeInfo"]}}.dump(),
                    "\"gameInfo\" is missing"},
        DamagedCase{"NoTimeInfo", json{{"gameInfo", sampleRecord()["gameInfo"]},
                                       {"profileInfo", sampleRecord()["profileInfo"]}}.dump(),
                    "\"timeInfo\" is missing"},
        DamagedCase{"LevelMissing", without(sampleRecord(), "gameInfo", "level").dump(), "\"level\" is missing"},
        DamagedCase{"GemAsText", with(sampleRecord(), "/profileInfo/gem"_json_pointer, "10").dump(),
                    "\"gem\" is not a 32-bit integer"},
        DamagedCase{"NameAsNumber", with(sampleRecord(), "/profileInfo/displayName"_json_pointer, 5).dump(),
                    "\"displayName\" is not a string"},
        DamagedCase{"TimerAsFraction", with(sampleRecord(), "/timeInfo/lastLiveMillis"_json_pointer, 1.5).dump(),
                    "\"lastLiveMillis\" is not a 64-bit integer"},
        DamagedCase{"LevelEntryWithoutScore",
                    [] {
                        json record = sampleRecord();
                        // Index 1 is the level 2 entry added by sampleRecord; the log names
                        // positions in the lists, counted from zero, not ids.
                        record["gameInfo"]["mapInfoList"][0]["levelInfoList"][1].erase("score");
                        return record.dump();
                    }(),
                    "mapInfoList[0]: levelInfoList[1]: \"score\" is missing"},
        DamagedCase{"SyncedAsNumber",
                    with(sampleRecord(), "/gameInfo/mapInfoList/0/levelInfoList/0/isSynced"_json_pointer, 1).dump(),
                    "\"isSynced\" is not a boolean"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PlayerFileTest, AFileScrambledWithAnotherKeyIsKeptAsideNotOverwritten) {
    engine::Settings::getInstance().set("file_scramble_key", "Zq9");
    Player(sampleRecord()).save();
    engine::Settings::getInstance().set("file_scramble_key", "kLt");

    playertest::LogCapture log;
    const auto player = Player::load();
    EXPECT_EQ(player->createJsonObject().dump(), kDefaultRecord);
    EXPECT_EQ(log.count("PLAYER: [player.txt] does not parse; kept aside as [player.txt.damaged-1]"), 1u);
    // This save writes a new player.txt; the file kept aside must still hold the old record, which
    // the next lines read with its own key.
    player->save();
    engine::Settings::getInstance().set("file_scramble_key", "Zq9");
    EXPECT_EQ(json::parse(FileOperation::readFromFile("player.txt.damaged-1", true)), sampleRecord());
    engine::Settings::getInstance().set("file_scramble_key", "kLt");
}

TEST_F(PlayerFileTest, AFailedSaveIsLoggedAndLeavesThePreviousFile) {
    Player(sampleRecord()).save();
    const std::string before = rawPlayerFile();
    playertest::LogCapture log;
    {
        // The fault lasts only for this block, and fired() proves that the save reached a write
        // rather than failing earlier.
        FileFault writeFails(1, {engine::FileStep::WRITE});
        // A default record, unlike the saved sample, so a file that was replaced would show in the
        // comparison.
        Player().save();
        EXPECT_TRUE(writeFails.fired());
    }
    EXPECT_EQ(log.count("PLAYER: [player.txt] not saved; the previous file stays"), 1u);
    EXPECT_EQ(rawPlayerFile(), before);
}

}  // namespace
