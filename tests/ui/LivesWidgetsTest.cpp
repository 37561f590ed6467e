/*
 * Drives the life bar, gem bar, refill dialog and gem warning in a running scene and checks them
 * against the player record they share. A test writes the record with setRecord, builds widgets on
 * it, moves time or taps, then reads back labels, record, reminder calls and analytics events. Two
 * kinds of time matter: now feeds the player clock and runtime frames drive the engine; tick moves
 * both, while runtime.step moves the engine alone. Expected values rest on a cap of 5 lives and
 * 600 seconds a life. Table-driven tests on bars and dialog call clearScene before a case, so no
 * widget or recorded call carries over.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LivesWidgetsTestSupport.h"
#include "backend/PlayerSync.h"
#include "player/Player.h"
#include "player/PlayerClock.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/host/HostBridge.h"
#include "services/Localization.h"
#include "support/game/SceneFixture.h"
#include "ui/GemBar.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/WarningView.h"
#include "widgets/AppConstants.h"
#include "widgets/WidgetBuilder.h"

namespace {
using namespace engine;
using Events = std::vector<sdk::RecordingAnalytics::Event>;

constexpr std::int64_t kStart = 1700000000;
// The smallest 64-bit value leaves ordinary negative ages free, so a case can pass -30 for a timer
// start that lies 30 seconds ahead of the clock.
constexpr std::int64_t kNoTimer = std::numeric_limits<std::int64_t>::min();
// The delays expected here are positive, so -1 cannot be mistaken for one.
constexpr int kNoReminder = -1;

std::string localized(const std::string& key) { return Localization::getInstance()->localize(key); }

// Set when the plus button's action runs, so null after a tap means that nothing opened. It does
// not own the view: once the dialog has closed, the pointer may be compared but not followed.
LifeFillView* openedView = nullptr;
// The plus button's action as the screens have it: the refill dialog, centred on the screen.
void openFillView(Node* responder) {
    const Size half = responder->getContentSize() * 0.5f;
    // Both sides come from the design width: 540 gives a dialog of 432 x 540.
    openedView = WidgetBuilder<LifeFillView>::create()
                     .setBounds({0.5f, 0.5f}, {half.width, half.height}, {SD_designSize.width * 0.8f, SD_designSize.width})
                     .addToParentAnimated(responder);
    openedView->initOptions();
}

// A running scene, the player clock in the test's hands, notifications and analytics recorded,
// and the record at 5 of 5 lives with 10 gems.
class LivesWidgetsTest : public SceneFixture {
protected:
    // In seconds. Changing it moves player time without running a frame, which is how a stay in
    // the background is imitated.
    std::int64_t now = kStart;
    sdk::RecordingHostBridge* host = nullptr;
    sdk::RecordingAnalytics* analytics = nullptr;
    Player* player = Player::getInstance();

    void SetUp() override {
        SceneFixture::SetUp();
        SD_designSize = SD_finalDesignSize = Size(540, 960);
        livestest::addStandInFrames({"plusButton.png", "bttn_fill.png", "close_popup.png", "play_button.png"});
        // The lambda reads this fixture's now, so TearDown must put the earlier function back
        // before the fixture is destroyed.
        previousClock_ = playerclock::setNowFunction([this] { return now; });
        host = &sdk::RecordingHostBridge::install();
        analytics = &sdk::RecordingAnalytics::install();
        // The record belongs to a shared Player instance, so lives, timer and gems are written
        // anew before a test starts.
        setRecord(5, kNoTimer, 10);
        openedView = nullptr;
    }
    void TearDown() override {
        playerclock::setNowFunction(previousClock_);
        sdk::HostBridge::setInstance(nullptr);
        sdk::Analytics::setInstance(nullptr);
        SceneFixture::TearDown();
    }

    // startedAgo: seconds since the life timer started, or kNoTimer.
    void setRecord(int lives, std::int64_t startedAgo, int gem) {
        player->edit([&](Player::Parts& parts) {
            parts.gameInfo.lives = lives;
            parts.gameInfo.maxLives = 5;
            // Zero stands for no timer. The field is filled in clock seconds: 120 gives a start
            // two minutes back, -30 one half a minute ahead.
            parts.timeInfo.lastLiveMillis = startedAgo == kNoTimer ? 0 : now - startedAgo;
            parts.profileInfo.gem = gem;
        });
    }

    // Every widget goes, and is destroyed, so it stops watching the record.
    void clearScene() {
        scene->removeAllChildren();
        runtime.frame();
        // Cleared after the frame, so whatever departing widgets record does not count towards the
        // next case. The clock is not reset, which is why cases give timer starts relative to now.
        host->calls.clear();
        host->pending.clear();
        analytics->events.clear();
        openedView = nullptr;
    }

    LifeBar* buildLifeBar() {
        LifeBar* bar = WidgetBuilder<LifeBar>::create().setBounds({0.5f, 0.5f}, {270, 900}, {240, 80}).addToParent(scene);
        // The dialog becomes a child of the scene, not of the bar, so inScene can find it among
        // the scene's direct children.
        bar->initOptions([this](KeloButton&) { openFillView(scene); });
        return bar;
    }

    GemBar* buildGemBar() {
        GemBar* bar = WidgetBuilder<GemBar>::create().setBounds({0.5f, 0.5f}, {270, 800}, {240, 80}).addToParent(scene);
        bar->initOptions();
        return bar;
    }

    // Seconds of the player clock, each with one engine frame: the life bar ticks once a second.
    void tick(int seconds = 1) {
        for (int i = 0; i < seconds; ++i) {
            // The clock moves before the frame, so a bar ticking in that frame already reads the
            // new second.
            ++now;
            runtime.frame(1.0);
        }
    }

    int reminderDelay() const {
        // Looks the id up with find, because operator[] would add an empty reminder to the map
        // being checked.
        const auto it = host->pending.find(LifeBar::kLifeNotificationId);
        return it == host->pending.end() ? kNoReminder : it->second.delaySeconds;
    }

    // Opens the refill dialog with the bar's plus button and lets the pop-in finish.
    void openWithPlus(LifeBar* bar) {
        runtime.tap(livestest::touchPoint(bar->plusButton));
        ASSERT_NE(openedView, nullptr);
        // Engine time only: the player clock stands still here, so opening the dialog uses up none
        // of the seconds a test counts.
        runtime.step(0.6);
    }

    // Compares addresses without following node, so it can be asked about a view that has closed
    // and may already be destroyed.
    bool inScene(const Node* node) const {
        for (const Node* child : scene->getChildren()) {
            if (child == node) return true;
        }
        return false;
    }

    // Gives the first warning among the scene's direct children, or null if there is none.
    WarningView* shownWarning() const {
        for (Node* child : scene->getChildren()) {
            if (auto* warning = dynamic_cast<WarningView*>(child)) return warning;
        }
        return nullptr;
    }

private:
    playerclock::NowFunction previousClock_;
};

// One record as found and what building a bar makes of it. Ages are seconds before the moment of
// building; reminderDelay is the time until all five lives are back, not just the next one.
struct BarCase {
    std::string name;
    int lives;
    std::int64_t startedAgo;
    int livesAfter;
    std::int64_t startedAgoAfter;  // kNoTimer: cleared
    std::string atBuild, afterFirstTick;
    int reminderDelay;
};

// The reminder is the rest of the current period plus 600 for each further missing life: two
// lives, 180 seconds in, leave 420, and 420 + 2 * 600 = 1620. After 1500 seconds two whole periods
// count, the odd 300 are lost and the timer restarts at the moment of building. With a start 30
// seconds ahead, the rest is 630, shown as 10:30.
TEST_F(LivesWidgetsTest, ALifeBarShowsAndSettlesTheRecordItIsBuiltOn) {
    const std::vector<BarCase> cases = {
        {"full", 5, kNoTimer, 5, kNoTimer, "5", "5", kNoReminder},
        {"a level started two minutes ago", 4, 120, 4, 120, "4/8:00", "4/7:59", 480},
        {"seven minutes left, two lives", 2, 180, 2, 180, "2/7:00", "2/6:59", 1620},
        {"25 minutes: two lives back, the part period dropped", 2, 1500, 4, 0, "4/10:00", "4/9:59", 600},
        {"30 minutes: full again", 3, 1800, 5, kNoTimer, "5", "5", kNoReminder},
        {"clock set back: the countdown runs longer", 3, -30, 3, -30, "3/10:30", "3/10:29", 1230},
        {"below the cap with no timer (a sync): one starts", 0, kNoTimer, 0, 0, "0/10:00", "0/9:59", 3000},
        {"full with a stale timer (a sync): cleared", 5, 100, 5, kNoTimer, "5", "5", kNoReminder},
    };
    for (const auto& c : cases) {
        clearScene();
        setRecord(c.lives, c.startedAgo, 10);
        const std::int64_t builtAt = now;
        LifeBar* bar = buildLifeBar();
        EXPECT_EQ(bar->counterLabel->getString(), c.atBuild) << c.name;
        EXPECT_EQ(player->gameInfo().lives, c.livesAfter) << c.name;
        EXPECT_EQ(player->timeInfo().lastLiveMillis, c.startedAgoAfter == kNoTimer ? 0 : builtAt - c.startedAgoAfter) << c.name;
        EXPECT_EQ(reminderDelay(), c.reminderDelay) << c.name;
        // Stops the test here, since back() on an empty list below would be undefined.
        ASSERT_FALSE(host->calls.empty()) << c.name;
        const bool regenerating = c.reminderDelay != kNoReminder;
        // The reminder is always cancelled before it is set again.
        if (regenerating) {
            // A cancel and a set must both be there before the last but one call is read.
            ASSERT_GE(host->calls.size(), 2u) << c.name;
            EXPECT_EQ(host->calls[host->calls.size() - 2], "cancel 3") << c.name;
            EXPECT_EQ(host->pending[3].text, localized("NOTIFICATION_LIFE")) << c.name;
        } else {
            EXPECT_EQ(host->calls.back(), "cancel 3") << c.name;
        }
        EXPECT_EQ(bar->plusButton->touchable, regenerating) << c.name;
        EXPECT_EQ(bar->plusButton->getOpacity(), regenerating ? 255 : 100) << c.name;

        tick();
        EXPECT_EQ(bar->counterLabel->getString(), c.afterFirstTick) << c.name;
        // At full lives the button is dimmed and untouchable, so the tap must leave openedView at
        // the null clearScene gave it.
        runtime.tap(livestest::touchPoint(bar->plusButton));
        EXPECT_EQ(openedView != nullptr, regenerating) << c.name << ": the plus button opens the refill only when lives are missing";
    }
}

// A timer start read from a file may be any 64-bit number; the life bar's difference to the
// clock must not overflow. Far in the past all lives are back; far in the future (a clock set
// back) the countdown runs, within two periods.
TEST_F(LivesWidgetsTest, ALifeTimerAtEitherEndOfTheClockNeitherOverflowsNorStops) {
    clearScene();
    setRecord(2, kNoTimer, 10);
    // Written straight into the record, because setRecord computes now - startedAgo and no 64-bit
    // age yields the minimum without overflowing.
    player->edit([&](Player::Parts& parts) { parts.timeInfo.lastLiveMillis = std::numeric_limits<std::int64_t>::min(); });
    EXPECT_EQ(buildLifeBar()->counterLabel->getString(), "5");
    EXPECT_EQ(player->timeInfo().lastLiveMillis, 0);

    clearScene();
    setRecord(2, kNoTimer, 10);
    player->edit([&](Player::Parts& parts) { parts.timeInfo.lastLiveMillis = std::numeric_limits<std::int64_t>::max(); });
    LifeBar* bar = buildLifeBar();
    EXPECT_EQ(player->gameInfo().lives, 2);
    // The exact rest is not fixed here, only its range: above zero and at most 1200 seconds. For
    // the same reason the label is later compared by its first two characters, the life count.
    EXPECT_GT(bar->remaining, 0);
    EXPECT_LE(bar->remaining, 2 * LifeBar::kSecondsPerLife);
    EXPECT_GT(reminderDelay(), 0);
    tick();
    EXPECT_EQ(bar->counterLabel->getString().substr(0, 2), "2/");
}

// Counts ticks from a point ten seconds before a period ends; shown and the later fields hold
// after the last tick.
struct TickCase {
    int lives, ticks;
    std::string shown;
    int livesAfter, reminderDelay;
};

// A reminder is set when the record changes, not on every tick. After nine ticks it still has the
// delay given at building, 10 + 600 = 610, and the tick after the new life leaves 600 as it was.
TEST_F(LivesWidgetsTest, TheLastSecondOfAPeriodAddsALifeAndStartsTheNext) {
    const std::vector<TickCase> cases = {
        {3, 9, "3/0:01", 3, 610},
        {3, 10, "4/10:00", 4, 600},  // the new life and the new period shown at once
        {3, 11, "4/9:59", 4, 600},
        {4, 10, "5", 5, kNoReminder},
    };
    for (const auto& c : cases) {
        clearScene();
        // 590 of 600 seconds are gone, so the tenth tick ends the period exactly at periodEnd.
        setRecord(c.lives, 590, 10);
        const std::int64_t periodEnd = now + 10;
        LifeBar* bar = buildLifeBar();
        tick(c.ticks);
        const std::string name = std::to_string(c.lives) + " lives, " + std::to_string(c.ticks) + " ticks";
        EXPECT_EQ(bar->counterLabel->getString(), c.shown) << name;
        EXPECT_EQ(player->gameInfo().lives, c.livesAfter) << name;
        EXPECT_EQ(reminderDelay(), c.reminderDelay) << name;
        // Left out are the case where no life came yet and the one that reaches the cap, where no
        // next period starts.
        if (c.livesAfter > c.lives && c.livesAfter < 5) {
            EXPECT_EQ(player->timeInfo().lastLiveMillis, periodEnd) << name << ": the next period starts at the add";
        }
    }
}

struct JumpCase {
    std::int64_t jump;  // the player clock moves while no frame runs (the app in the background)
    std::string shown;
    int livesAfter;
};

// The label must follow the clock forwards but not backwards. After a jump of 300 the second tick
// has 302 seconds behind it, leaving 298, or 4:58. After -3600 the clock alone would give 69:58,
// yet the countdown just goes down by its one second to 9:58.
TEST_F(LivesWidgetsTest, TheCountdownNeverLagsThePlayerClock) {
    const std::vector<JumpCase> cases = {
        {0, "2/9:58", 2},
        {300, "2/4:58", 2},
        {1500, "4/10:00", 4},   // two periods ended meanwhile, shown at once
        {-3600, "2/9:58", 2},  // a clock set back changes nothing
    };
    for (const auto& c : cases) {
        clearScene();
        setRecord(2, 0, 10);
        LifeBar* bar = buildLifeBar();
        tick();
        ASSERT_EQ(bar->counterLabel->getString(), "2/9:59");
        now += c.jump;
        tick();
        EXPECT_EQ(bar->counterLabel->getString(), c.shown) << c.jump;
        EXPECT_EQ(player->gameInfo().lives, c.livesAfter) << c.jump;
        if (c.livesAfter != 2) {
            // 1502 seconds have passed: two periods and 302 seconds over. That remainder is
            // dropped and the new period starts at this tick, so the next tick shows 9:59.
            EXPECT_EQ(player->timeInfo().lastLiveMillis, now) << c.jump;
            tick();
            EXPECT_EQ(bar->counterLabel->getString(), "4/9:59") << c.jump;
        }
    }
}

TEST_F(LivesWidgetsTest, BothBarsFollowTheRecord) {
    LifeBar* lifeBar = buildLifeBar();
    GemBar* gemBar = buildGemBar();
    EXPECT_EQ(lifeBar->counterLabel->getString(), "5");
    EXPECT_EQ(gemBar->counterLabel->getString(), "10");

    player->decreaseLife();  // a level starts
    // Read before any tick: the bar sets the reminder as soon as the record changes, with one life
    // missing and a whole period ahead.
    EXPECT_EQ(reminderDelay(), 600);
    EXPECT_TRUE(lifeBar->plusButton->touchable);
    tick();
    EXPECT_EQ(lifeBar->counterLabel->getString(), "4/9:59");

    player->addGem(5);
    // No frame has run since addGem, so the bar must have been told of the change directly.
    EXPECT_EQ(gemBar->counterLabel->getString(), "15");
    tick();
    EXPECT_EQ(lifeBar->counterLabel->getString(), "4/9:58") << "a gem change does not hold the countdown back";

    player->addLife(1, false);  // the level is won
    // Also without a tick: reaching the cap replaces the countdown at once, drops the reminder and
    // locks the plus button.
    EXPECT_EQ(lifeBar->counterLabel->getString(), "5");
    EXPECT_EQ(reminderDelay(), kNoReminder);
    EXPECT_FALSE(lifeBar->plusButton->touchable);
    EXPECT_EQ(analytics->events, Events{});
}

// A sign-in whose merge takes the backend's copy (it has opened more levels) swaps the record's
// parts; the bars on screen must show what came in, not what was there before.
TEST_F(LivesWidgetsTest, BothBarsShowTheBackendsCopyOnceAMergeTakesIt) {
    LifeBar* lifeBar = buildLifeBar();
    GemBar* gemBar = buildGemBar();
    PlayerGameInfo remoteGame;
    // Eight levels ahead of the local record, which makes the merge choose the backend's copy.
    remoteGame.level = player->gameInfo().level + 8;
    remoteGame.lives = 2;
    PlayerProfileInfo remoteProfile;
    remoteProfile.gem = 42;
    // No timer is sent along, so two lives arrive with none running and the bar has to start one,
    // as it does for a record it is built on.
    const nlohmann::json remote = {{"profileInfo", remoteProfile.createJsonObject()},
                                   {"gameInfo", remoteGame.createJsonObject()}};
    server::updatePlayer(remote.dump());
    // If the local copy had been kept, the checks below would say nothing about the bars.
    ASSERT_EQ(player->gameInfo().level, remoteGame.level) << "the backend's copy was taken";
    EXPECT_EQ(gemBar->counterLabel->getString(), "42");
    EXPECT_EQ(reminderDelay(), 3 * 600) << "two lives, and the timer started for the third";
    tick();
    EXPECT_EQ(lifeBar->counterLabel->getString(), "2/9:59");
}

// The record and events expected right after the fill button is tapped; warned tells whether a
// WarningView appears in place of a purchase.
struct RefillCase {
    std::string name;
    int lives, gem;
    int livesAfter, gemAfter;
    Events events;
    bool warned;
};

// A life costs 6 gems, so three missing lives cost 18: 20 gems leave 2, while 17 buy nothing at
// all, not even two lives. Exactly 6 gems for one life is enough and leaves 0. The event's third
// value is the number of lives bought.
TEST_F(LivesWidgetsTest, TheFillButtonBuysTheMissingLivesOrWarnsWhenGemsAreShort) {
    const std::vector<RefillCase> cases = {
        {"2 of 5 with 20 gems", 2, 20, 5, 2, {{"LIVE_EVENT", "Lives_Fulled", "3", 1}}, false},
        {"2 of 5 with 17 gems", 2, 17, 2, 17, {}, true},
        {"4 of 5 with exactly 6 gems", 4, 6, 5, 0, {{"LIVE_EVENT", "Lives_Fulled", "1", 1}}, false},
    };
    for (const auto& c : cases) {
        clearScene();
        setRecord(c.lives, 60, c.gem);
        // A running timer, 60 seconds old. A purchase fills the record and so clears it to 0; a
        // refused one must leave it untouched.
        const std::int64_t timer = player->timeInfo().lastLiveMillis;
        openWithPlus(buildLifeBar());
        LifeFillView* view = openedView;
        const int price = (5 - c.lives) * LifeFillView::kGemsPerLife;
        ASSERT_NE(view->fillButton->titleLabel, nullptr) << c.name;
        EXPECT_EQ(view->fillButton->titleLabel->getString(), std::to_string(price) + " salt") << c.name;

        runtime.tap(livestest::touchPoint(view->fillButton));
        EXPECT_EQ(player->gameInfo().lives, c.livesAfter) << c.name;
        EXPECT_EQ(player->profileInfo().gem, c.gemAfter) << c.name;
        EXPECT_EQ(player->timeInfo().lastLiveMillis, c.warned ? timer : 0) << c.name;
        EXPECT_EQ(analytics->events, c.events) << c.name;
        // Checked before any further frame: the dimming goes at once, while the dialog itself
        // still needs time to close.
        EXPECT_EQ(view->dimLayer->getOpacity(), 0) << c.name;

        WarningView* warning = shownWarning();
        ASSERT_EQ(warning != nullptr, c.warned) << c.name;
        // Long enough for the dialog's closing animation. The warning must outlast it, so it
        // cannot be a child of the dialog.
        runtime.step(0.6);
        EXPECT_FALSE(inScene(view)) << c.name << ": the refill dialog closes in both cases";
        if (warning) {
            EXPECT_EQ(warning->getPosition(), Vec2(270, 480)) << c.name;
            EXPECT_NEAR(warning->getContentSize().width, 540 * 0.84f, 1e-3) << c.name;
            EXPECT_NEAR(warning->getContentSize().height, 540 * 0.58f, 1e-3) << c.name;
            EXPECT_TRUE(inScene(warning)) << c.name;
        }
    }
}

// The price is worked out again when the record changes under an open dialog: the third life
// arrives on the tenth tick and 3 * 6 = 18 becomes 2 * 6 = 12. Filling the record from elsewhere
// closes the dialog, and the unchanged 10 gems show that nothing was bought.
TEST_F(LivesWidgetsTest, AnOpenRefillFollowsRegenerationAndClosesWhenFull) {
    setRecord(2, 590, 10);
    LifeBar* bar = buildLifeBar();
    openWithPlus(bar);
    LifeFillView* view = openedView;
    EXPECT_EQ(view->fillButton->titleLabel->getString(), std::string("18 salt"));
    tick(10);
    ASSERT_EQ(player->gameInfo().lives, 3);
    EXPECT_EQ(view->fillButton->titleLabel->getString(), std::string("12 salt"));

    player->addLife(2, false);
    EXPECT_EQ(view->dimLayer->getOpacity(), 0);
    runtime.step(0.4);
    EXPECT_FALSE(inScene(view));
    EXPECT_FALSE(bar->plusButton->touchable);
    EXPECT_EQ(player->profileInfo().gem, 10);
}

TEST_F(LivesWidgetsTest, CloseButtonAndBackKeyCloseTheRefillWithoutBuying) {
    for (const bool withBackKey : {false, true}) {
        clearScene();
        // Two missing lives cost 12 gems and 30 are there, so a purchase set off by mistake would
        // go through and show in the record and events.
        setRecord(3, 60, 30);
        openWithPlus(buildLifeBar());
        LifeFillView* view = openedView;
        if (withBackKey) {
            runtime.pressKey(KeyCode::KEY_BACK);
        } else {
            // The close button is the dialog's last child.
            runtime.tap(livestest::touchPoint(view->getChildren().back()));
        }
        EXPECT_EQ(view->dimLayer->getOpacity(), 0) << withBackKey;
        runtime.step(0.4);
        EXPECT_FALSE(inScene(view)) << withBackKey;
        EXPECT_EQ(player->gameInfo().lives, 3) << withBackKey;
        EXPECT_EQ(player->profileInfo().gem, 30) << withBackKey;
        EXPECT_EQ(analytics->events, Events{}) << withBackKey;
    }
}

}  // namespace
