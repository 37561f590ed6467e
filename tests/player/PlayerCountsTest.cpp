// Counts out of their range, from a player file (or a backend copy, read by the same code): each
// is clamped when read, with a line naming the key, and awards saturate instead of wrapping.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "player/PlayerCounts.h"
#include "support/RegressionInputs.h"

namespace {
using playercounts::kMaxCount;

class PlayerCountsTest : public playertest::CleanWritableDir {
protected:
    std::unique_ptr<Player> loadRegression(const std::string& name) {
        EXPECT_TRUE(FileOperation::writeToFile(ZoFileUtils::kPlayerFileName, regressionInput("player_file", name), true));
        return Player::load();
    }
};

TEST_F(PlayerCountsTest, CountsOutOfRangeAreClampedWhenReadWithALineEach) {
    playertest::LogCapture log;
    const auto player = loadRegression("overflow-counts.json");
    const PlayerGameInfo& game = player->gameInfo();
    EXPECT_EQ(game.level, kMaxCount);
    EXPECT_EQ(game.stars, kMaxCount);
    EXPECT_EQ(game.lives, kMaxCount);
    EXPECT_EQ(game.maxLives, playercounts::kMaxLivesCap);
    EXPECT_EQ(player->profileInfo().gem, kMaxCount);
    const PlayerLevelInfo* second = player->getLevelInfo(2, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->stars, 3);
    EXPECT_EQ(second->earnedGems, 0);
    EXPECT_EQ(second->score, 0);
    for (const char* line : {"\"gem\" 2147483647 is out of 0..1000000000; read as 1000000000",
                             "\"maxLives\" 2147483647 is out of 1..100; read as 100",
                             "\"earnedGems\" -2147483648 is out of 0..3; read as 0", "\"score\" -5 is out of"}) {
        EXPECT_EQ(log.count(std::string("PLAYER: ") + line), 1u) << line;
    }
    EXPECT_EQ(log.count("PLAYER: \""), 8u);  // level, stars, lives, maxLives, gem and a level's three
}

TEST_F(PlayerCountsTest, AwardsAtTheTopOfTheRangeSaturate) {
    const auto player = loadRegression("overflow-counts.json");
    player->addGem(5);
    player->addLive(INT_MAX);
    player->addLevel(std::make_unique<PlayerLevelInfo>(1, 3, 3, 900));  // three new stars and gems
    EXPECT_EQ(player->profileInfo().gem, kMaxCount);
    EXPECT_EQ(player->gameInfo().lives, kMaxCount);
    EXPECT_EQ(player->gameInfo().stars, kMaxCount);
    player->addGem(-INT_MAX);
    EXPECT_EQ(player->profileInfo().gem, 0);
    // What was saved reads back without a clamp.
    playertest::LogCapture log;
    EXPECT_EQ(Player::load()->createJsonObject(), player->createJsonObject());
    EXPECT_EQ(log.count("PLAYER: \""), 0u);
}

TEST_F(PlayerCountsTest, ALifeTimerBeforeTheEpochIsReadAsNone) {
    playertest::LogCapture log;
    const auto player = loadRegression("life-timer-far-past.json");
    EXPECT_EQ(player->timeInfo().lastLiveMillis, 0);
    EXPECT_EQ(log.count("PLAYER: \"lastLiveMillis\" -9223372036854775808 is out of"), 1u);
}

}  // namespace
