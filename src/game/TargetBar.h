#pragma once
// One mission on the screen: the object or figure wanted, collected out of wanted, and a tick
// when done. A display only: the level model counts the mission, the scene shows each count.
#include <cstdint>
#include <string>

#include "content/GameMission.h"
#include "engine/Label.h"
#include "widgets/BaseComponent.h"

class TargetBar : public BaseComponent {
public:
    static TargetBar* create() { return createComponent<TargetBar>(); }

    void initOptions(const GameMission* mission, float width, float height);
    // Shows a new count with its "+1"; the count that completes the mission also shows the tick.
    void showCollected(int total);
    int getCollectedTotal() const { return collectedTotal; }

    engine::Sprite* doneMark = nullptr;
    std::int32_t collectedTotal = 0;  // the count shown
    engine::Label* countLabel = nullptr;
    bool finished = false;
    const GameMission* mission = nullptr;

private:
    void showCount(int shown);
    void showBonus();
    void pulse();

    // A whole number in [min, max] for where the "+1" lands and how long it rises: animation
    // only, from a little generator of the bar's own, so no animation draws from anything a
    // game's result depends on.
    int noise(int min, int max);
    std::uint32_t noise_ = 0x9E3779B9u;
};
