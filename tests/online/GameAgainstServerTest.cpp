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
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "services/Localization.h"
#include "ui/EndGameView.h"
#include "ui/LeaderboardSource.h"
#include "ui/Navigation.h"
#include "level/LevelSession.h"
#include "watch/ReplayScene.h"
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
    // Starts a level the way its details do: the server's seed asked for when they open, the game
    // scene built by the application once it came.
    void startWithServerSeed(GameLevel* shown) {
        scores::SeedBook::getInstance().ask(shown->mapId, shown->levelId);
        ASSERT_TRUE(pumpUntil([&] { return scores::SeedBook::getInstance().holds(shown->mapId, shown->levelId); }))
            << "the server gave a seed for " << shown->mapId << "_" << shown->levelId;
        startAsTheMenuDoes(shown);
    }
    void startAsTheMenuDoes(GameLevel* shown) {
        engine::Director::getInstance()->replaceScene(navigation::createGameScene(shown));
        runtime.frame();
        game = running<HelloWorld>();
        ASSERT_NE(game, nullptr);
    }
    // Plays the open attempt to a win and waits for the server's answer to its report and its
    // confirmation of the level entry.
    void winAndWaitForTheServer(int map, int level) {
        runtime.step(0.5);
        ASSERT_TRUE(winOnScreen());
        ASSERT_TRUE(pumpUntil([&] {
            const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(map, level);
            return entry && entry->score > 0 && entry->isSynced && scores::ResultReports::getInstance().keptCount() == 0;
        })) << "the server answered the result and confirmed the level's entry";
    }
    // Plays level 1 of map 1 of the content to a win on the server's seed.
    void winFirstLevel() {
        GameLevel* first = ContentStore::current().findLevel(1, 1);
        ASSERT_NE(first, nullptr);
        startWithServerSeed(first);
        winAndWaitForTheServer(1, 1);
    }
    // The one line under the score on the success page.
    std::string resultLine() const {
        return game && game->endGameView && game->endGameView->resultLine ? game->endGameView->resultLine->getString() : "";
    }

    static const std::string& playerId() { return Player::getInstance()->profileInfo().gsId; }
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
    const int openedLevels = Player::getInstance()->gameInfo().level;
    ASSERT_GT(openedLevels, 1);

    // A new install on this device: nothing local, everything back from the server.
    const std::string secondDir = freshDir("second");
    ASSERT_TRUE(launchToEntrance(secondDir));
    EXPECT_EQ(playerId(), made);
    EXPECT_EQ(Player::getInstance()->gameInfo().level, openedLevels);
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
    PlayerMapInfo* map = player->gameInfo().findMap(1);
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(pumpUntil([] { return Player::getInstance()->getLevelInfo(1, 1)->isSynced; }));
    for (int level = 2; level <= kLevels; ++level) map->addLevelInfo(std::make_unique<PlayerLevelInfo>(1, level, 2, 100 * level));
    player->edit([&](Player::Parts& parts) {
        parts.gameInfo.level = kLevels;
        parts.gameInfo.stars = 2 * (kLevels - 1);
    });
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
        for (const auto& entry : Player::getInstance()->gameInfo().findMap(1)->levelInfoList)
            if (!entry->isSynced) return false;
        return storedEntries() == kLevels && storedLevels() == kLevels;
    })) << storedEntries().value_or(-1) << " entries stored";
    EXPECT_EQ(storedNumber(database(), "SELECT score FROM level_entries WHERE player_id = ? AND level_id = 12", {id}), 1200);

    const std::string secondDir = freshDir("second");
    ASSERT_TRUE(launchToEntrance(secondDir));
    ASSERT_TRUE(pumpUntil(contentCached)) << "everything of the sign-in has been answered";
    EXPECT_EQ(playerId(), id);
    EXPECT_EQ(Player::getInstance()->gameInfo().level, kLevels);
    EXPECT_EQ(storedLevels(), kLevels);
    EXPECT_EQ(storedEntries(), kLevels);
}

TEST_F(GameAgainstServerTest, AWonLevelsEntryScoreAndGemsAreStored) {
    ASSERT_TRUE(launchToEntrance(freshDir("game")));
    winFirstLevel();
    const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(1, 1);
    const int gems = Player::getInstance()->profileInfo().gem;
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

// An honest win on the server's seed is replayed and ranked: the board holds the server's score,
// which the success page shows with the rank it took; the win page of an attempt dealt here
// says at once that it will not rank, and the server keeps it as progress only.
TEST_F(GameAgainstServerTest, AWinOnTheServersSeedRanksAndOneDealtHereIsSaidNotTo) {
    ASSERT_TRUE(launchToEntrance(freshDir("ranked")));
    winFirstLevel();
    const std::string id = playerId();
    const PlayerLevelInfo* entry = Player::getInstance()->getLevelInfo(1, 1);
    Localization* texts = Localization::getInstance();
    EXPECT_EQ(resultLine(), texts->localize("RANKED_PLACE", "1"));
    EXPECT_EQ(storedNumber(database(), "SELECT score FROM level_scores WHERE map_id = 1 AND level_id = 1 AND player_id = ?", {id}),
              entry->score);
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM ranked_replays", {}), 1);
    EXPECT_EQ(game->endGameView->scoreLabel->getString(), texts->localize("SCORE", std::to_string(entry->score)))
        << "the server's score, the same as the game's";

    // Level 2, now open on the server too, started without a seed from it.
    GameLevel* second = ContentStore::current().findLevel(1, 2);
    ASSERT_NE(second, nullptr);
    startAsTheMenuDoes(second);
    runtime.step(0.5);
    ASSERT_TRUE(winOnScreen());
    ASSERT_TRUE(pumpUntil([this] { return game->endGameView != nullptr; }));
    EXPECT_EQ(resultLine(), texts->localize("NOT_RANKED_OFFLINE")) << "said with the page, before any answer";
    ASSERT_TRUE(pumpUntil([] { return scores::ResultReports::getInstance().keptCount() == 0; }));
    EXPECT_EQ(resultLine(), texts->localize("NOT_RANKED_OFFLINE"));
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM level_scores WHERE level_id = 2", {}), 0) << "ranked nowhere";
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM opened_levels WHERE player_id = ? AND map_id = 1 AND level_id = 3",
                           {id}),
              1)
        << "the replayed win still opened the next level on the server";
}

// A win without a connection waits in its file and reaches the server at the next sign-in,
// unranked (its deal was made here), with the page saying so at once.
TEST_F(GameAgainstServerTest, AnOfflineWinIsKeptAndReachesTheServerAtTheNextSignIn) {
    const std::string dir = freshDir("offline");
    ASSERT_TRUE(launchToEntrance(dir));
    const std::string id = playerId();
    GSHelper::getInstance()->setIsAuth(false);  // as when the connection is gone
    GameLevel* first = ContentStore::current().findLevel(1, 1);
    ASSERT_NE(first, nullptr);
    startAsTheMenuDoes(first);
    runtime.step(0.5);
    ASSERT_TRUE(winOnScreen());
    ASSERT_TRUE(pumpUntil([this] { return game->endGameView != nullptr; }));
    EXPECT_EQ(resultLine(), Localization::getInstance()->localize("NOT_RANKED_OFFLINE"));
    EXPECT_EQ(scores::ResultReports::getInstance().keptCount(), 1u);

    ASSERT_TRUE(launchToEntrance(dir));
    ASSERT_TRUE(pumpUntil([] { return scores::ResultReports::getInstance().keptCount() == 0; })) << server->log();
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM opened_levels WHERE player_id = ? AND map_id = 1 AND level_id = 2",
                           {id}),
              1);
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM level_scores", {}), 0);
}

// A Top 20 row's attempt, fetched from the server and played back on the board at 4x, ends on
// the row's score; pausing stops its time, and leaving returns to where it was opened from.
TEST_F(GameAgainstServerTest, ATopRowsAttemptPlaysBackToItsScore) {
    ASSERT_TRUE(launchToEntrance(freshDir("replay")));
    winFirstLevel();
    const int score = Player::getInstance()->getLevelInfo(1, 1)->score;
    engine::Scene* from = engine::Director::getInstance()->getRunningScene();
    engine::Director::getInstance()->pushScene(navigation::createReplay(LeaderboardSource::levelBoard(1, 1), playerId(), "Me"));
    runtime.frame();
    ReplayScene* replay = running<ReplayScene>();
    ASSERT_NE(replay, nullptr);
    ASSERT_TRUE(pumpUntil([replay] { return replay->session() != nullptr; })) << replay->statusLabel->getString();
    replay->setSpeed(4);
    runtime.step(1.0);
    replay->togglePlay();
    const level::Micros paused = replay->session()->now();
    runtime.step(1.0);
    EXPECT_EQ(replay->session()->now(), paused);
    replay->togglePlay();
    ASSERT_TRUE(pumpUntil([replay] { return replay->finished; }, 20));
    EXPECT_EQ(replay->session()->score(), score);
    EXPECT_TRUE(replay->session()->won());
    EXPECT_EQ(replay->statusLabel->getString(), Localization::getInstance()->localize("REPLAY_END", std::to_string(score)));
    replay->leave();
    runtime.frame();
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), from);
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
        const size_t waits = log.count("signing in again when it is back");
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
        ASSERT_TRUE(pumpUntil([&] { return log.count("auth user call") >= signIns + 1; }))
            << "the availability handler signed in again on the return";
        EXPECT_EQ(log.count("auth user call"), signIns + 1) << "and not on the loss";
        EXPECT_EQ(log.count("signing in again when it is back"), waits + 1);
        EXPECT_NE(running<HelloWorld>(), nullptr) << "the player is still in the level";
        EXPECT_TRUE(GSHelper::getInstance()->getIsAuth());
        EXPECT_EQ(playerId(), id);
    }

    // The new session works: a level's result is stored.
    open(first);
    runtime.step(0.5);
    ASSERT_TRUE(winOnScreen());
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
