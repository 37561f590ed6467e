#pragma once
// TurnPacing: the rhythm of a turn, as the game scene paces the board and the board tests
// replay it.
//
// After a recognised shape the steps run 0.3 s apart: the removal (collected tiles fly, the
// columns fall and refill, poisoned tiles move on) at 0.3 s, the rows of one kind at 0.6 s, the
// unlocking at 0.9 s. After a failed selection the unlocking comes at 0.3 s. Each cleared row of
// one kind is followed by the next row check 0.3 s later. The unlocking does not wait for a
// cascade to end.
//
// Every step runs as an action on the node given, so the steps die with it: the scene gives its
// own layer and stops its actions before the board manager goes.
#include <functional>
#include <vector>

#include "engine/Node.h"

class TurnPacing {
public:
    static constexpr float kStep = 0.3f;

    explicit TurnPacing(engine::Node* runner) : runner_(runner) {}

    void afterShape(std::function<void()> collapseShape, std::function<void()> collapseLines,
                    std::function<void()> unlock) const;
    void afterFailure(std::function<void()> unlock) const;
    void afterRowsCleared(std::function<void()> collapseLines) const;

    // Runs `steps` in order on `runner`, each `delay` seconds after the one before, the first
    // `delay` seconds from now: one sequence of actions.
    static void runSteps(engine::Node* runner, float delay, std::vector<std::function<void()>> steps);

private:
    engine::Node* runner_;
};
