#pragma once
// One level on the map menu: its number, picture button and best stars (earned in gold, the
// others grey); the newest opened level pulses green. Levels not opened yet are blurred, dimmed
// and untouchable.
#include <vector>

#include "content/GameLevel.h"
#include "player/PlayerLevelInfo.h"
#include "widgets/BaseComponent.h"
#include "widgets/KeloButton.h"

class LevelBox : public BaseComponent {
public:
    static constexpr int kPulseActionTag = 3000;

    static LevelBox* create() { return createComponent<LevelBox>(); }

    // info is null for a level not opened yet. The button carries index as its tag.
    void initOptions(ButtonCallback callback, const PlayerLevelInfo* info, GameLevel* shown, int index, bool newest);

    KeloButton* button = nullptr;
    std::vector<engine::Sprite*> stars;
    GameLevel* level = nullptr;
    engine::Sprite* highlight = nullptr;

    // The number shown: fifteen levels to a map.
    static int globalNumber(const GameLevel& level) { return (level.mapId - 1) * 15 + level.levelId; }
};
