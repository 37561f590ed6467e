#pragma once
// The intervals of the rules, in model time. They are the game's pacing as players know it;
// changing one changes outcomes (what a TIME level's clock does during a turn, when an idle move
// is taken), so each is a rule, not an animation.
#include "level/LevelSession.h"

namespace level::pacing {

constexpr Micros ms(int milliseconds) { return static_cast<Micros>(milliseconds) * 1000; }

// After a figure: the removal, the rows of one kind, the unlocking, each one step apart. After
// a rejected selection: the unlocking one step later. A cleared row's next check: one step.
constexpr Micros kTurnStep = ms(300);
// The first row check after the deal.
constexpr Micros kFirstRowCheck = ms(200);
// A TIME level's tick.
constexpr Micros kTick = ms(1000);
// A MOVE level's idle move.
constexpr Micros kIdleMove = ms(5000);
// One unit of the closing count-down; but the whole count-down takes at most kClosingBudget,
// its units coming faster when there are many: a player who won with 45 moves left waits a
// moment, not nine seconds, and scores the same.
constexpr Micros kClosingUnit = ms(200);
constexpr Micros kClosingBudget = ms(1200);
// The pace for `unitsLeft` units: the count-down takes a step more than its units (the step that
// finds none left starts the ending).
constexpr Micros closingPace(int unitsLeft) {
    if (unitsLeft <= 0) return kClosingUnit;
    const Micros shared = kClosingBudget / (static_cast<Micros>(unitsLeft) + 1);
    return shared < 1 ? 1 : shared < kClosingUnit ? shared : kClosingUnit;
}
// From the greying of the board to the end.
constexpr Micros kEndingDelay = ms(1510);
// From a continue to its grant.
constexpr Micros kContinueGrantDelay = ms(1000);
// The tutorial's own steps after a lesson figure: the extra removal, the next board, the locks
// and the hand, each one tutorial step apart.
constexpr Micros kTutorialStep = ms(350);

constexpr int kPointsPerTile = 3;
constexpr int kPointsPerUnitLeft = 12;
constexpr int kTutorialSteps = 15;

}  // namespace level::pacing
