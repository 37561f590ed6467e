// Saves and loads of the player file with the file layer failing: whatever step fails, the
// record already on disk is kept and the game goes on with the record in memory.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "support/FileFaults.h"

namespace {

std::string storedRecord() {
    const nlohmann::json stored = ZoFileUtils::getPlayer();
    return stored.is_null() ? "" : stored.dump();
}

class SaveFaultTest : public playertest::CleanWritableDir {};

TEST_F(SaveFaultTest, AFailedSaveAtAnyStepKeepsThePreviousRecordAndTheGameGoesOn) {
    Player player;
    player.addGem(1);  // the first save: 11 gems on disk
    const std::string previous = storedRecord();
    ASSERT_NE(previous, "");
    int failures = 0;
    for (int n = 1;; ++n) {
        FileFault fault(n, FileFault::writes());
        playertest::LogCapture log;
        player.addGem(1);
        if (!fault.fired()) break;
        ++failures;
        EXPECT_EQ(log.count("PLAYER: [player.txt] not saved; the previous file stays"), 1u) << "step " << n;
        EXPECT_EQ(storedRecord(), previous) << "step " << n;
        EXPECT_EQ(playertest::writableFiles(), std::vector<std::string>{"\\player.txt"}) << "step " << n;
    }
    EXPECT_GE(failures, 4);
    // Every award counted in memory, and the save that went through holds them all.
    EXPECT_EQ(player.profileInfo().gem, 11 + failures + 1);
    EXPECT_EQ(Player::load()->profileInfo().gem, player.profileInfo().gem);
}

// A player file that exists but cannot be read may still hold the player's progress: it is never
// written over in that session, whatever the record in memory does.
TEST_F(SaveFaultTest, AnUnreadablePlayerFileIsLoggedAndNeverOverwritten) {
    Player stored;
    stored.addGem(25);
    const std::string raw = FileOperation::readFromFile(ZoFileUtils::kPlayerFileName, false);
    playertest::LogCapture log;
    std::unique_ptr<Player> player;
    {
        FileFault fault(1, FileFault::reads());
        player = Player::load();
        ASSERT_TRUE(fault.fired());
    }
    EXPECT_EQ(log.count("PLAYER: [player.txt] exists but cannot be read"), 1u);
    EXPECT_EQ(player->profileInfo().gem, 10);  // plays on the default record, in memory
    player->addGem(3);
    player->decreaseLife();
    EXPECT_EQ(player->profileInfo().gem, 13);
    EXPECT_EQ(FileOperation::readFromFile(ZoFileUtils::kPlayerFileName, false), raw);
    EXPECT_EQ(playertest::writableFiles(), std::vector<std::string>{"\\player.txt"});
    // Once it reads again, so do the saves.
    EXPECT_EQ(Player::load()->profileInfo().gem, 35);
    player->addGem(1);
    EXPECT_EQ(Player::load()->profileInfo().gem, 14);
}

}  // namespace
