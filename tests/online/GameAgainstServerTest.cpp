// The real game client against the real server: the first launch makes the player, a fresh data
// directory gets it back, what a won level reports is stored, the content comes down, a server
// restart in the middle of a level goes unnoticed by the player, and one player has one session.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "OnlineFixture.h"
#include "app/LeaderboardFetch.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "content/ContentStore.h"
#include "content/ZoFileUtils.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "game/HelloWorld.h"
#include "game/TargetBar.h"
#include "player/Player.h"
#include "storage/FileOperation.h"
#include "sdk/backend/Message.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/websocket/WebSocketConnection.h"
#include "sdk/desktop/backend/WebSocketTransport.h"

namespace {
using onlinetest::OnlineFixture;
using onlinetest::storedNumber;
using Connection = sdk::backend::Connection;
using Response = sdk::backend::Response;

class GameAgainstServerTest : public OnlineFixture {
protected:
    // Plays level 1 of map 1 of the content to a win (its missions reported done), and waits for
    // the server to confirm the level entry.
    void winFirstLevel() {
        ASSERT_TRUE(winFirstLevelLocally());
        ASSERT_TRUE(pumpUntil([] {
            const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(1, 1);
            return entry && entry->score > 0 && entry->isSynced;
        })) << "the server confirmed the won level's entry";
    }

    static const std::string& playerId() { return Player::getInstance()->profileInfo->gsId; }
    // Whether the content cache is in the current data directory.
    static bool contentCached() { return !FileOperation::readFromFile(ZoFileUtils::kMapCacheName, false).empty(); }
};

TEST_F(GameAgainstServerTest, TheFirstLaunchMakesThePlayerAndAFreshDataDirectoryGetsItBack) {
    const std::string firstDir = freshDir("first");
    ASSERT_TRUE(launchToEntrance(firstDir));
    const std::string made = playerId();
    ASSERT_FALSE(made.empty()) << "the device signed in and the record holds the server's id";
    EXPECT_TRUE(storedNumber(database(), "SELECT 1 FROM players WHERE player_id = ?", {made}));
    winFirstLevel();

    // The next launch uploads the record, which is ahead now; the content download that follows
    // on the same connection shows the upload went before it.
    std::remove(FileOperation::fullPath(ZoFileUtils::kMapCacheName).c_str());
    ASSERT_TRUE(launchToEntrance(firstDir));
    ASSERT_TRUE(pumpUntil(contentCached));
    const int openedLevels = Player::getInstance()->gameInfo->level;
    ASSERT_GT(openedLevels, 1);

    // A new install on this device: nothing local, everything back from the server.
    const std::string secondDir = freshDir("second");
    ASSERT_TRUE(launchToEntrance(secondDir));
    EXPECT_EQ(playerId(), made);
    EXPECT_EQ(Player::getInstance()->gameInfo->level, openedLevels);
    const PlayerLevelInfo* restored = Player::getInstance()->getLevelInfo(1, 1);
    ASSERT_NE(restored, nullptr);
    EXPECT_GT(restored->score, 0);
}

// A record of twelve levels on the server, whose level reports never got through: the next
// launch sends them again, in order, and a fresh install takes the record rather than
// overwriting it with its own empty one.
TEST_F(GameAgainstServerTest, UnconfirmedResultsGoAgainAndAFreshInstallNeverOverwritesARicherRecord) {
    constexpr int kLevels = 12;
    const std::string firstDir = freshDir("first");
    ASSERT_TRUE(launchToEntrance(firstDir));
    const std::string id = playerId();
    Player* player = Player::getInstance();
    PlayerMapInfo* map = player->gameInfo->findMap(1);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pumpUntil([] { return Player::getInstance()->getLevelInfo(1, 1)->isSynced; }));
    for (int level = 2; level <= kLevels; ++level) map->addLevelInfo(std::make_unique<PlayerLevelInfo>(1, level, 2, 100 * level));
    player->gameInfo->level = kLevels;
    player->gameInfo->stars = 2 * (kLevels - 1);
    player->save();
    const auto storedLevels = [&] {
        return storedNumber(database(), "SELECT json_extract(game_info, '$.level') FROM players WHERE player_id = ?", {id});
    };
    const auto storedEntries = [&] {
        return storedNumber(database(), "SELECT COUNT(*) FROM level_entries WHERE player_id = ?", {id});
    };
    EXPECT_EQ(storedEntries(), 1) << "only the first level got through";

    ASSERT_TRUE(launchToEntrance(firstDir));
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& entry : Player::getInstance()->gameInfo->findMap(1)->levelInfoList)
            if (!entry->isSynced) return false;
        return storedEntries() == kLevels && storedLevels() == kLevels;
    })) << storedEntries().value_or(-1) << " entries stored";
    EXPECT_EQ(storedNumber(database(), "SELECT score FROM level_entries WHERE player_id = ? AND level_id = 12", {id}), 1200);

    const std::string secondDir = freshDir("second");
    ASSERT_TRUE(launchToEntrance(secondDir));
    ASSERT_TRUE(pumpUntil(contentCached)) << "everything of the sign-in has been answered";
    EXPECT_EQ(playerId(), id);
    EXPECT_EQ(Player::getInstance()->gameInfo->level, kLevels);
    EXPECT_EQ(storedLevels(), kLevels);
    EXPECT_EQ(storedEntries(), kLevels);
}

TEST_F(GameAgainstServerTest, AWonLevelsEntryScoreAndGemsAreStored) {
    ASSERT_TRUE(launchToEntrance(freshDir("game")));
    winFirstLevel();
    const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(1, 1);
    const int gems = Player::getInstance()->profileInfo->gem;
    const std::string id = playerId();
    EXPECT_TRUE(pumpUntil([&] {
        return storedNumber(database(), "SELECT score FROM level_scores WHERE map_id = 1 AND level_id = 1 AND player_id = ?",
                            {id}) == entry->score &&
               storedNumber(database(), "SELECT gems FROM players WHERE player_id = ?", {id}) == gems;
    })) << "score " << entry->score << ", gems " << gems;
    EXPECT_EQ(storedNumber(database(), "SELECT stars FROM level_entries WHERE map_id = 1 AND level_id = 1 AND player_id = ?",
                           {id}),
              entry->stars);

    // The level's leaderboard, as the game's client asks for it.
    static std::vector<std::string> rows;
    rows.clear();
    GSHelper::getInstance()->getLeaderboardData(
        [](Connection&, const Response& response) {
            for (const auto& row : response.get("data")) rows.push_back(row.value("userId", "") + " " + std::to_string(row.value("score", -1)));
        },
        1, 1);
    ASSERT_TRUE(pumpUntil([] { return !rows.empty(); }));
    EXPECT_EQ(rows, std::vector<std::string>{id + " " + std::to_string(entry->score)});

    // The same as the leaderboard dialog gets it: the rows, and the player's own row.
    std::optional<LeaderboardAnswer> answer;
    leaderboardfetch::fetch(1, 1, [&](const LeaderboardAnswer& got) { answer = got; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->status, LeaderboardAnswer::Status::OK);
    ASSERT_EQ(answer->rows.size(), 1u);
    EXPECT_EQ(answer->rows[0].userId, id);
    EXPECT_EQ(answer->playerId, id);
    ASSERT_TRUE(answer->player.has_value());
    EXPECT_EQ(answer->player->rank, 1);
    EXPECT_EQ(answer->player->score, entry->score);
}

TEST_F(GameAgainstServerTest, TheMapListComesDownAndReplacesTheCache) {
    const std::string dir = freshDir("game");
    ASSERT_TRUE(launchToEntrance(dir));
    ASSERT_FALSE(contentCached());
    ASSERT_TRUE(pumpUntil(contentCached));
    const MapCatalogue cached = ZoFileUtils::readMapFromFile();
    const auto storedMaps = storedNumber(database(), "SELECT COUNT(*) FROM content_maps", {});
    ASSERT_TRUE(storedMaps);
    EXPECT_GT(*storedMaps, 0);
    EXPECT_EQ(static_cast<long long>(cached.size()), *storedMaps);
    EXPECT_EQ(ContentStore::current().size(), cached.size()) << "the game plays what came down";
}

TEST_F(GameAgainstServerTest, AServerRestartDuringALevelKeepsThePlayerInItAndSignsInAgain) {
    engine::headless::LogRecorder log;
    ASSERT_TRUE(launchToEntrance(freshDir("game")));
    const std::string id = playerId();
    GameLevel* first = ContentStore::current().findLevel(1, 1);
    ASSERT_NE(first, nullptr);
    open(first);
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "killed" : "stopped");
        const size_t signIns = log.count("auth user call");
        const size_t lost = log.count("the connection was lost");
        const size_t connected = log.count("connected to the server");
        if (crash) {
            server->kill();
        } else {
            server->stop();
        }
        ASSERT_TRUE(pumpUntil([&] { return log.count("the connection was lost") > lost; }));
        runtime.step(3.0);  // a few failed attempts while the server is down
        ASSERT_TRUE(restartServer());
        ASSERT_TRUE(pumpUntil([&] { return log.count("connected to the server") > connected; }, 20));
        ASSERT_TRUE(pumpUntil([&] { return log.count("auth user call") >= signIns + 2; }))
            << "the availability handler ran on the loss and again on the return";
        EXPECT_NE(running<HelloWorld>(), nullptr) << "the player is still in the level";
        EXPECT_TRUE(GSHelper::getInstance()->getIsAuth());
        EXPECT_EQ(playerId(), id);
    }

    // The new session works: the level's result is stored.
    for (TargetBar* bar : game->targetBars) bar->setCollectedTotal(bar->mission->missionCount);
    EXPECT_TRUE(pumpUntil([] {
        const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(1, 1);
        return entry && entry->score > 0 && entry->isSynced;
    }));
}

TEST_F(GameAgainstServerTest, ASecondSignInOfThePlayerEndsTheFirstSession) {
    engine::headless::LogRecorder log;
    ASSERT_TRUE(launchToEntrance(freshDir("game")));
    ASSERT_TRUE(GSHelper::getInstance()->getIsAuth());
    const std::string id = playerId();

    // The same device signs in again through a connection of its own, as a second copy of the
    // game would.
    const engine::Settings& settings = engine::Settings::getInstance();
    sdk::backend::Platform platform{settings.getString("backend_api_key"), settings.getString("backend_api_secret"),
                                    serverUrl()};
    sdk::backend::WebSocketConnection second(
        platform, {settings.getString(sdk::backend::kDeviceIdSetting), sdk::backend::kDesktopDeviceOS},
        std::make_unique<sdk::backend::WebSocketTransport>(sdk::backend::WebSocketConnection::kMaxFrameBytes));
    std::string secondUser;
    second.setAvailabilityCallback([&](Connection& connection, bool available) {
        if (!available) return;
        connection.send(sdk::backend::Request(sdk::backend::kDeviceAuthenticationRequest)
                            .set("deviceId", connection.getDeviceId())
                            .set("deviceOS", connection.getDeviceOS()),
                        [&](Connection&, const Response& response) { secondUser = response.get("userId").get<std::string>(); },
                        nullptr);
    });
    ASSERT_TRUE(pumpUntil([&] {
        second.update(1.0f / 60);
        return !GSHelper::getInstance()->getIsAuth() && log.contains("signed in elsewhere");
    })) << "the game heard its session end, and the server closed it";
    EXPECT_EQ(secondUser, id);
    EXPECT_NE(running<VoGameMenuScene>(), nullptr) << "the player stays where they are";

    // The game does not take the session back.
    runtime.step(40.0);
    EXPECT_FALSE(GSHelper::getInstance()->getIsAuth());
    EXPECT_EQ(log.count("connected to the server"), 2u);
}

// The host's push token (the Android host's registerClient hands it to GSHelper::setPushToken)
// travels with the next level report and is stored by the server for the player.
TEST_F(GameAgainstServerTest, ThePushTokenReachesTheServerWithTheNextLevelReport) {
    const std::string dir = freshDir("phone");
    ASSERT_TRUE(launchToEntrance(dir));
    GSHelper::getInstance()->setPushToken("push-token-of-the-phone");
    winFirstLevel();
    ASSERT_TRUE(pumpUntil([&] {
        return storedNumber(database(), "SELECT COUNT(*) FROM push_registrations WHERE player_id = ? AND push_id = ?",
                            {playerId(), "push-token-of-the-phone"}) == 1;
    })) << server->log();
    EXPECT_EQ(GSHelper::getInstance()->getPushToken(), "") << "a registered token is not sent again";
}

}  // namespace
