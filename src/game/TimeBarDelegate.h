#pragma once
// What the time bar tells the game scene.
class TimeBarDelegate {
public:
    virtual ~TimeBarDelegate() = default;
    // A TIME bar has started its one-second tick.
    virtual void timeBarDidBeginCounting() = 0;
    // The limit is used up: the seconds went below 0 or the moves reached 0.
    virtual void timeBarDidEndCounting() = 0;
    // A TIME bar's count has just become 4.
    virtual void timeBarDidReachLastFiveSeconds() = 0;
    // The closing count-down has passed 0.
    virtual void timeBarDidEndFastCountDown() = 0;
    // The closing count-down has taken one unit.
    virtual void timeBarDidCountOne() = 0;
    // The count has a new value (initOptions, every tick, move and closing unit), reported
    // before whatever else that step tells. It goes below 0 when a TIME bar runs out and when
    // the closing count-down ends.
    virtual void timeBarDidChangeCount(int count) = 0;
};
