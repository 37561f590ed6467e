#pragma once
// The level designer's values apart from the views that show them: what the author picked and
// typed, and the level built from them. The form holds copies of the level it was opened with,
// so nothing the author does reaches that level until the map takes the built one.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/GameLevel.h"

class LevelForm {
public:
    static constexpr size_t kStarFields = 3;

    int levelId = 0;
    int mapId = 0;
    std::string gameType;
    int gameTypeCount = 0;
    std::string tag;
    // As typed; read when the level is built. A level with fewer thresholds leaves fields empty.
    std::array<std::string, kStarFields> starTexts;
    std::vector<std::unique_ptr<GameMission>> missions;
    std::vector<std::unique_ptr<GameLevelDynamic>> dynamics;

    // The form for `level`, as a level of map `mapId`.
    static LevelForm of(const GameLevel& level, int mapId);

    // The level the form describes (no static objects: the designer does not keep them), or null
    // and `fault`: a star field that is not a whole number ("star 2 is not a whole number"), or
    // the game's reason for not playing it ("no mission"), by the content loader's own rules.
    std::unique_ptr<GameLevel> build(std::string& fault) const;
};
