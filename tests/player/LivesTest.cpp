/*
 * Pins how a player's life count and life timer move together when lives are spent, added or
 * settled, and which of those calls notify, log or write the player file. The rows of a table
 * share one Player: clear the directory, force a starting state, zero the counter, make the call,
 * then compare. The fixture freezes the clock at kNow, so a timer started by the call can be told
 * from one left running at kEarlier.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "player/PlayerClock.h"
#include "player/PlayerObserver.h"
#include "sdk/analytics/Analytics.h"

namespace {

constexpr std::int64_t kNow = 1700000000;
constexpr std::int64_t kEarlier = kNow - 200;  // a timer that was already running

class CountingObserver : public PlayerObserver {
public:
    void update() override { ++updates; }
    int updates = 0;
};

// The record at a fixed moment, with analytics recorded and an observer counting notifications.
class LivesTest : public playertest::CleanWritableDir {
protected:
    sdk::RecordingAnalytics& analytics = sdk::RecordingAnalytics::install();
    Player player;
    CountingObserver observer;

    void SetUp() override {
        CleanWritableDir::SetUp();
        // The clock hook is shared by the whole program, so the old function is kept for TearDown;
        // otherwise later tests would still read kNow.
        previousClock_ = playerclock::setNowFunction([] { return kNow; });
        observer.setModel(&player);
    }
    void TearDown() override {
        playerclock::setNowFunction(previousClock_);
        sdk::Analytics::setInstance(nullptr);
        CleanWritableDir::TearDown();
    }

    // Writes the fields directly, past the rules under test, so a row can start from a state such
    // as 7 lives of 5, or no lives and no timer.
    void setLives(int lives, int maxLives, std::int64_t timerStart) {
        player.edit([&](Player::Parts& parts) {
            parts.gameInfo.lives = lives;
            parts.gameInfo.maxLives = maxLives;
            // Holds seconds despite its name, the unit of playerclock::nowSeconds; 0 means that no
            // timer runs.
            parts.timeInfo.lastLiveMillis = timerStart;
        });
    }

    // The record as the player file now holds it.
    static std::unique_ptr<Player> saved() { return Player::load(); }
    static bool fileSaved() { return engine::FileUtils::fileExists(FileOperation::fullPath(ZoFileUtils::kPlayerFileName)); }

private:
    playerclock::NowFunction previousClock_;
};

struct SpendCase {
    std::string name;
    int lives, maxLives;
    std::int64_t timerBefore;
    int livesAfter;
    std::int64_t timerAfter;
    int notifications;
    bool finished;  // "Lives_Finished" logged
};

// Only a life taken from a full set starts the timer: 5 of 5 becomes 4 with kNow, while 3 of 5
// becomes 2 and keeps kEarlier. In these rows a notification comes exactly with that start, and at
// zero lives the count stays at zero instead of going negative.
TEST_F(LivesTest, DecreaseLifeSpendsOneStartsTheTimerFromFullAndAlwaysSaves) {
    const std::vector<SpendCase> cases = {
        {"from full the timer starts now", 5, 5, 0, 4, kNow, 1, false},
        {"a running timer keeps its start and nobody hears", 3, 5, kEarlier, 2, kEarlier, 0, false},
        {"the last life logs the event", 1, 5, kEarlier, 0, kEarlier, 0, true},
        {"the only life of a cap of one", 1, 1, 0, 0, kNow, 1, true},
        {"at zero nothing changes but the file", 0, 5, kEarlier, 0, kEarlier, 0, false},
    };
    for (const auto& c : cases) {
        playertest::CleanWritableDir::clear();
        setLives(c.lives, c.maxLives, c.timerBefore);
        observer.updates = 0;
        analytics.events.clear();
        player.decreaseLife();
        EXPECT_EQ(player.gameInfo().lives, c.livesAfter) << c.name;
        EXPECT_EQ(player.timeInfo().lastLiveMillis, c.timerAfter) << c.name;
        EXPECT_EQ(observer.updates, c.notifications) << c.name;
        const std::vector<sdk::RecordingAnalytics::Event> expected =
            c.finished ? std::vector<sdk::RecordingAnalytics::Event>{{"LIVE_EVENT", "Lives_Finished", "", 0}}
                       : std::vector<sdk::RecordingAnalytics::Event>{};
        EXPECT_EQ(analytics.events, expected) << c.name;
        // Stops here when no file exists, because Player::load would then return the default
        // record and the comparisons below would judge that instead.
        ASSERT_TRUE(fileSaved()) << c.name;
        const auto file = saved();
        EXPECT_EQ(file->gameInfo().lives, c.livesAfter) << c.name;
        EXPECT_EQ(file->timeInfo().lastLiveMillis, c.timerAfter) << c.name;
    }
}

struct AddCase {
    std::string name;
    int lives;
    std::int64_t timerBefore;
    int n;
    bool restartTimer;
    int livesAfter;
    std::int64_t timerAfter;
};

// The result is the smaller of lives plus n and the cap of 5. Reaching the cap clears the timer
// even when a restart was asked for: 3 + 4 stops at 5 with timer 0. Below it, 2 + 1 gives 3, with
// kNow or the old start depending on restartTimer.
TEST_F(LivesTest, AddLifeCapsTheLivesAndClearsOrRestartsTheTimer) {
    const std::vector<AddCase> cases = {
        {"a won level gives back the spent life", 4, kEarlier, 1, false, 5, 0},
        {"regeneration restarts the timer", 2, kEarlier, 1, true, 3, kNow},
        {"without restart the timer runs on", 2, kEarlier, 1, false, 3, kEarlier},
        {"the refill fills exactly to the cap", 2, kEarlier, 3, false, 5, 0},
        {"more than the cap stops at the cap", 3, kEarlier, 4, true, 5, 0},
        {"lives above the cap come down to it", 7, 0, 1, false, 5, 0},
    };
    for (const auto& c : cases) {
        playertest::CleanWritableDir::clear();
        setLives(c.lives, 5, c.timerBefore);
        observer.updates = 0;
        player.addLife(c.n, c.restartTimer);
        ASSERT_TRUE(fileSaved()) << c.name;
        EXPECT_EQ(player.gameInfo().lives, c.livesAfter) << c.name;
        EXPECT_EQ(player.timeInfo().lastLiveMillis, c.timerAfter) << c.name;
        EXPECT_EQ(observer.updates, 1) << c.name;
        EXPECT_EQ(saved()->gameInfo().lives, c.livesAfter) << c.name;
        EXPECT_EQ(saved()->timeInfo().lastLiveMillis, c.timerAfter) << c.name;
    }
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(LivesTest, WinningTheLevelStartedAtFullLivesEndsFullWithNoTimer) {
    player.decreaseLife();
    ASSERT_EQ(player.timeInfo().lastLiveMillis, kNow);
    player.addLife(1, false);
    EXPECT_EQ(player.gameInfo().lives, 5);
    EXPECT_EQ(player.timeInfo().lastLiveMillis, 0);
}

struct SettleCase {
    std::string name;
    int lives;
    std::int64_t timerBefore;
    std::int64_t timerAfter;
    bool repaired;  // logged and saved
};

// A repair changes the timer alone: the life count stays and observers are not told. The rows
// without a repair also need setLives not to write the file, since the directory is cleared before
// it.
TEST_F(LivesTest, SettleLifeTimerRunsATimerExactlyWhileLivesAreBelowTheCap) {
    const std::vector<SettleCase> cases = {
        {"below the cap without a timer: lives would never come back", 0, 0, kNow, true},
        {"full with a stale timer: it is cleared", 5, kEarlier, 0, true},
        {"regenerating is left alone", 3, kEarlier, kEarlier, false},
        {"full is left alone", 5, 0, 0, false},
    };
    for (const auto& c : cases) {
        playertest::CleanWritableDir::clear();
        setLives(c.lives, 5, c.timerBefore);
        observer.updates = 0;
        playertest::LogCapture log;
        player.settleLifeTimer();
        EXPECT_EQ(player.timeInfo().lastLiveMillis, c.timerAfter) << c.name;
        EXPECT_EQ(player.gameInfo().lives, c.lives) << c.name;
        EXPECT_EQ(log.count("PLAYER: "), c.repaired ? 1u : 0u) << c.name;
        EXPECT_EQ(fileSaved(), c.repaired) << c.name;
        EXPECT_EQ(observer.updates, 0) << c.name;
    }
}

TEST_F(LivesTest, ATimerStartedAfter2038SurvivesTheFile) {
    // Above 2147483647, so a timer squeezed through a signed 32-bit integer on its way to or from
    // the file would come back changed.
    const std::int64_t year2100 = 4102444800;
    const auto previous = playerclock::setNowFunction([year2100] { return year2100; });
    player.decreaseLife();
    playerclock::setNowFunction(previous);
    EXPECT_EQ(saved()->timeInfo().lastLiveMillis, year2100);
}

}  // namespace
