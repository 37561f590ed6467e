/*
 * Chains a turn's callbacks into one engine action sequence on the runner node; the three member
 * calls differ only in which callbacks they pass to the shared helper.
 */
#include "game/TurnPacing.h"

#include "engine/Action.h"

void TurnPacing::afterShape(std::function<void()> collapseShape, std::function<void()> collapseLines,
                            std::function<void()> unlock) const {
    runSteps(runner_, kStep, {std::move(collapseShape), std::move(collapseLines), std::move(unlock)});
}

void TurnPacing::afterFailure(std::function<void()> unlock) const { runSteps(runner_, kStep, {std::move(unlock)}); }

void TurnPacing::afterRowsCleared(std::function<void()> collapseLines) const {
    runSteps(runner_, kStep, {std::move(collapseLines)});
}

void TurnPacing::runSteps(engine::Node* runner, float delay, std::vector<std::function<void()>> steps) {
    using namespace engine;
    std::vector<FiniteTimeAction*> sequence;
    for (auto& step : steps) {
        sequence.push_back(DelayTime::create(delay));
        sequence.push_back(CallFunc::create(std::move(step)));
    }
    // Nothing stops a sequence already running on the node, so a second call adds its steps beside
    // the first.
    runner->runAction(Sequence::create(sequence));
}
