#include "ui/LifeBar.h"

#include <algorithm>
#include <string>

#include "player/Player.h"
#include "player/PlayerClock.h"
#include "services/LocalNotification.h"
#include "services/Localization.h"
#include "ui/CounterBarParts.h"
#include "widgets/TimeConversion.h"
#include "widgets/WidgetBuilder.h"

namespace {
constexpr const char* kTickKey = "lifeBarTick";

// Lives owed for whole periods; more than the cap never matters, and the count must fit an int.
int livesFor(std::int64_t periods, const Player& player) {
    return static_cast<int>(std::min<std::int64_t>(periods, player.gameInfo().maxLives));
}
}  // namespace

LifeBar* LifeBar::create() { return createComponent<LifeBar>(); }

void LifeBar::initOptions(ButtonCallback plusAction) {
    setModel(Player::getInstance());
    addTouchHandler(false);
    const float w = contentSize_.width, h = contentSize_.height;
    counterbar::addBackground(this, "redBar1.png");
    WidgetBuilder<engine::Sprite>::create("pan.png", true)
        .setBounds({0.5f, 0.5f}, {h * 0.5f, h * 0.5f}, {h * 0.62f, h * 0.78f})
        .addToParent(this);
    const float plusSide = h * 0.72f, plusX = w - h * 0.5f - 5;
    // Between the pan's right edge and the plus button's left one, a little clear of each.
    counterLabel = counterbar::addCounter(this, "--", h * 0.85f, plusX - plusSide * 0.5f - h * 0.05f);
    plusButton = WidgetBuilder<KeloButton>::create().getObject();
    plusButton->setBounds("plusButton.png", {plusX, h * 0.5f}, {plusSide, plusSide});
    plusButton->initOptions(std::move(plusAction), true, "");
    addChild(plusButton);
    changeCounter();
}

void LifeBar::update() { changeCounter(); }

void LifeBar::changeCounter() {
    Player* player = Player::getInstance();
    player->settleLifeTimer();
    const std::int64_t start = player->timeInfo().lastLiveMillis;
    if (start == 0) {
        showFull(*player);
        return;
    }
    const std::int64_t now = playerclock::nowSeconds();
    const std::int64_t elapsed = playerclock::difference(now, start);
    if (elapsed >= kSecondsPerLife) {
        // Notifies, which runs this again for the new state.
        player->addLife(livesFor(elapsed / kSecondsPerLife, *player), true);
        return;
    }
    // A clock set back (elapsed < 0) gives more than a period: the countdown just runs longer.
    remaining = static_cast<int>(kSecondsPerLife - elapsed % kSecondsPerLife);
    periodEnd_ = now + remaining;
    // Shown at once: the tick would show the lives only a second later.
    showCountdown(*player);
    scheduleFullReminder(*player);
    // Left alone when already running: every notification comes through here, and restarting the
    // tick each time would hold the countdown back.
    if (!isScheduled(kTickKey)) schedule([this](float dt) { updateTimer(dt); }, 1.0f, kTickKey);
    plusButton->isTouchable(true, true);
}

void LifeBar::showFull(const Player& player) {
    LocalNotification::cancel(kLifeNotificationId);
    unschedule(kTickKey);
    counterLabel->setString(std::to_string(player.gameInfo().lives));
    plusButton->isTouchable(false, true);
}

void LifeBar::showCountdown(const Player& player) {
    counterLabel->setString(std::to_string(player.gameInfo().lives) + "/" + timeconversion::convertToTimeFormat(remaining));
}

void LifeBar::scheduleFullReminder(const Player& player) const {
    const int periodsAfterThis = player.gameInfo().maxLives - player.gameInfo().lives - 1;
    LocalNotification::cancel(kLifeNotificationId);
    LocalNotification::show(Localization::getInstance()->localize("NOTIFICATION_LIFE"),
                            periodsAfterThis * kSecondsPerLife + remaining, kLifeNotificationId);
}

void LifeBar::updateTimer(float) {
    Player* player = Player::getInstance();
    const std::int64_t byClock = periodEnd_ - playerclock::nowSeconds();
    const std::int64_t left = std::min<std::int64_t>(remaining - 1, byClock);
    remaining = static_cast<int>(std::max<std::int64_t>(left, 0));
    showCountdown(*player);
    if (left > 0) return;
    unschedule(kTickKey);
    // This period's life, plus one for every later period that also ended while no tick ran.
    player->addLife(livesFor(1 + (-left) / kSecondsPerLife, *player), true);
}
