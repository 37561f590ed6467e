// The daily challenge, the real game against the real server: the home screen's dialog shows the
// day the server chose, the first start of the day plays its ranked deal and lands on the day's
// own board, the next start is practice on the same deal, and neither is anyone's progress.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "OnlineFixture.h"
#include "engine/Label.h"
#include "game/HelloWorld.h"
#include "player/Player.h"
#include "level/LevelSession.h"
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "services/Localization.h"
#include "ui/DailyChallengeView.h"
#include "ui/EndGameView.h"
#include "ui/LevelMenuScene.h"

namespace {
using onlinetest::OnlineFixture;

class DailyChallengeTest : public OnlineFixture {
protected:
    // The server starts again on content of one map: the lesson and one easy level, which is
    // then every day's challenge (the lesson is never chosen).
    void SetUp() override {
        OnlineFixture::SetUp();
        nlohmann::json content;
        std::ifstream(std::string(KELO_ASSET_DIR) + "/mapObjects.json") >> content;
        nlohmann::json map = content["objects"][0];
        map["levelList"] = {map["levelList"][0], map["levelList"][1]};
        map["levelList"][1]["gameTypeCount"] = 60;
        const std::string file = scratch + "daily-content.json";
        std::ofstream(file) << nlohmann::json{{"objects", {map}}}.dump();
        server->stop();
        const std::string db = database();
        for (const std::string& part : {db, db + "-wal", db + "-shm"}) std::remove(part.c_str());
        server->settings()["content_file"] = file;
        ASSERT_TRUE(server->start());
    }

    // Opens the dialog on the home screen and waits for the server's day.
    DailyChallengeView* openDaily() {
        LevelMenuScene* menu = nullptr;
        engine::Director::getInstance()->replaceScene(LevelMenuScene::createScene(&menu));
        runtime.frame();
        DailyChallengeView* daily = menu ? menu->showDailyChallenge() : nullptr;
        if (!daily || !pumpUntil([daily] { return daily->challenge.has_value(); })) return nullptr;
        // A local server answers within the dialog's pop-in: tapped once it stands, as a player
        // would see it.
        runtime.step(1.0);
        return daily;
    }

    // PLAY, the day's start, a win on its deal, and the server's answer to it; the page's line.
    // The dialog goes when the game comes.
    std::string playAndWin(DailyChallengeView* daily) {
        EXPECT_TRUE(runtime.tap(daily->playButton->getParent()->convertToWorldSpace(daily->playButton->getPosition())));
        EXPECT_TRUE(pumpUntil([this] { return (game = running<HelloWorld>()) != nullptr; }));
        if (!game) return "";
        runtime.step(0.5);
        EXPECT_TRUE(winOnScreen());
        EXPECT_TRUE(pumpUntil([this] {
            return game->endGameView && scores::ResultReports::getInstance().keptCount() == 0 &&
                   !game->endGameView->resultLine->getString().empty();
        }));
        return game->endGameView ? game->endGameView->resultLine->getString() : "";
    }
};

TEST_F(DailyChallengeTest, TheFirstStartOfTheDayRanksOnItsOwnBoardAndTheNextIsPractice) {
    ASSERT_TRUE(launchToEntrance(freshDir("daily")));
    Localization* texts = Localization::getInstance();
    const std::string id = Player::getInstance()->profileInfo().gsId;

    DailyChallengeView* daily = openDaily();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->challenge->map, 1);
    EXPECT_EQ(daily->challenge->level, 2);
    ASSERT_NE(daily->level, nullptr) << "the day's level is in the content that came down";
    EXPECT_EQ(daily->statusLabel->getString(), texts->localize("DAILY_RANKED"));
    EXPECT_EQ(playAndWin(daily), texts->localize("RANKED_PLACE", "1"));
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM daily_scores WHERE player_id = ?", {id}), 1);
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM level_scores", {}), 0) << "not the level's board";
    EXPECT_EQ(Player::getInstance()->getLevelInfo(1, 2), nullptr) << "nobody's progress";

    // The second start deals the same board as practice. The bot plays it move for move as
    // before, so its report is the first one again, which the server answers alike and stores once.
    daily = openDaily();
    ASSERT_NE(daily, nullptr);
    EXPECT_EQ(daily->statusLabel->getString(), texts->localize("DAILY_PRACTICE"));
    const std::string day = daily->challenge->day;
    playAndWin(daily);  // the dialog is gone from here on
    ASSERT_NE(game, nullptr);
    const std::optional<scores::Deal> deal = scores::SeedBook::getInstance().dealOf(game->attempt()->record().seed);
    ASSERT_TRUE(deal);
    EXPECT_TRUE(deal->practice);
    EXPECT_EQ(deal->daily, day);
    EXPECT_EQ(storedNumber(database(), "SELECT COUNT(*) FROM daily_scores WHERE player_id = ?", {id}), 1);
}

}  // namespace
