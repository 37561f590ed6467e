#pragma once
// One mission: the object or figure wanted, collected out of wanted, and a tick when done.
// In a level, collectedTotal is a display copy of the scene's LevelProgress.
#include <cstdint>
#include <string>

#include "content/GameMission.h"
#include "engine/Label.h"
#include "game/TargetBarDelegate.h"
#include "widgets/BaseComponent.h"

class TargetBar : public BaseComponent {
public:
    static TargetBar* create() { return createComponent<TargetBar>(); }

    void initOptions(GameMission* mission, float width, float height);
    // Offers one collected figure (its code, with COLLECT_SHAPE) or tile (its class code, with
    // COLLECT_OBJECT); counted as levelrules::offerCounts says.
    void updateTargetWithObject(const std::string& missionType, int value);
    // A finished mission takes no more.
    void setCollectedTotal(int total);
    int getCollectedTotal() const { return collectedTotal; }

    engine::Sprite* doneMark = nullptr;
    std::int32_t collectedTotal = 0;
    engine::Label* countLabel = nullptr;
    bool finished = false;
    TargetBarDelegate* delegate = nullptr;
    GameMission* mission = nullptr;

private:
    void showCount(int shown);
    void showBonus();
    void pulse();
};
