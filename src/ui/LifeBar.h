#pragma once
// The life counter: the lives, the countdown to the next one and a plus button that opens the
// refill dialog. While a bar exists it is also what turns the life timer's periods into lives,
// and it keeps the "lives are full" reminder (notification 3) in step with the record.
//
// Use: add the bar to its parent, sized, then initOptions with what the plus button does (the
// screen opens the refill dialog on itself).
//
// The countdown steps down one second per tick, but never lags the player clock: after a pause
// of the frame loop (the app in the background) the first tick credits every period that ended
// meanwhile, as building a new bar would. A clock set back while counting changes nothing.
#include <cstdint>

#include "engine/Label.h"
#include "player/PlayerObserver.h"
#include "widgets/BaseComponent.h"
#include "widgets/KeloButton.h"

class Player;

class LifeBar : public BaseComponent, public PlayerObserver {
public:
    static constexpr int kSecondsPerLife = 600;
    static constexpr int kLifeNotificationId = 3;

    static LifeBar* create();

    // Watches the player, lays the bar out in its content size (background, life icon, counter
    // showing "--", plus button running plusAction) and runs changeCounter().
    void initOptions(ButtonCallback plusAction);
    // Recomputes the state from the record. Full: the lives, no countdown, no reminder, the plus
    // button dimmed. Regenerating: a whole period or more past credits those lives and restarts
    // the timer now (what had passed of the next period is dropped); otherwise the countdown runs
    // and the reminder is set for the moment all lives are back.
    void changeCounter();
    // The one-second tick: "lives/m:ss"; at 0 the period's life (and any later one that ended)
    // is added and a new period starts.
    void updateTimer(float dt);

    // The player record changed.
    void update() override;
    using BaseComponent::update;

    engine::Label* counterLabel = nullptr;
    KeloButton* plusButton = nullptr;
    int remaining = 0;  // seconds left in the current period

private:
    void showFull(const Player& player);
    void scheduleFullReminder(const Player& player) const;

    std::int64_t periodEnd_ = 0;  // player clock second at which the current period ends
};
