#pragma once
// The level's limit on the screen: seconds (TIME) or moves (MOVE) left and a draining bar. A
// display only: the level model counts the limit, its idle move and the closing count-down; the
// scene shows each new count here.
#include <cstdint>

#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "widgets/BaseComponent.h"

class TimeBar : public BaseComponent {
public:
    static constexpr int kMoveDrainActionTag = 1001;

    // How a count came: a tick or a move drains the bar on, a closing unit pulses the label, and
    // the count of a won level (its winning move, or the missions done) stops the bar draining.
    enum class Change { TICK, MOVE, CLOSING, WON };

    static TimeBar* create() { return createComponent<TimeBar>(); }

    // The starting count and whether it counts seconds; builds the bar.
    void initOptions(int startCount, bool isTime);
    // Shows a new count.
    void showCount(int left, Change change);
    // While the level is paused (a dialog, the open menu) a MOVE bar's drain holds where it is,
    // as the idle move it shows waits too; it goes on from there.
    void setPaused(bool paused);

    engine::Sprite* progressFill = nullptr;
    engine::Label* countLabel = nullptr;
    engine::ProgressBar* progressBar = nullptr;
    bool isTimeMode = false;
    float totalCount = 0;
    std::int32_t count = 0;  // the count shown

private:
    // A MOVE bar empties over the five seconds that cost a move, and starts again at every move.
    void drainForIdleMove();
    void drainFromHere();
    bool draining_ = false;  // a MOVE bar's drain runs (until the level is won)
    bool paused_ = false;
};
