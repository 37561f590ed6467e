#pragma once
// The level's limit: seconds (TIME) or moves (MOVE) left, a draining bar, and the closing
// count-down that turns what is left into points once the level is won.
//
// A MOVE bar also costs a move after five seconds without one. After the scene clears
// `delegate`, no timer of the bar reaches it again.
#include <cstdint>

#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "game/TimeBarDelegate.h"
#include "widgets/BaseComponent.h"

class TimeBar : public BaseComponent {
public:
    static constexpr int kMoveDrainActionTag = 1001;

    static TimeBar* create() { return createComponent<TimeBar>(); }

    // The starting count and whether it counts seconds; builds the bar and starts counting.
    void initOptions(int startCount, bool isTime);
    // Counts one move of a MOVE bar (the scene after each recognised shape, and the idle timer).
    void decreaseMoveCount();
    void decreaseMoveInEveryFiveSeconds();
    void decreaseMoveTimer(float dt);
    void unscheduleMoveDecreaser();
    // The TIME bar's one-second tick.
    void updateTimer(float dt);
    // Stops the one-second tick only.
    void stopTimer();
    // The closing count-down: every 0.2 s one unit, until below 0. On a MOVE bar the winning move
    // is counted first when it has not been yet (the level was won by the move's own tiles, not
    // by a cascade after it); the moves never go below 0.
    void fastFinishCounting(bool winningMoveUncounted);
    // Ends the closing count-down at once; returns the units it had still to count.
    int stopFastCounting();
    void fastCountDown(float dt);

    engine::Sprite* progressFill = nullptr;
    engine::Label* countLabel = nullptr;
    engine::ProgressBar* progressBar = nullptr;
    bool isTimeMode = false;
    float totalCount = 0;
    bool finished = false;
    TimeBarDelegate* delegate = nullptr;
    std::int32_t count = 0;

private:
    void showCount();
    void reportCount();
};
