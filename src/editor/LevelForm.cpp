/*
 * Converts between a level and the designer's editable values: of fills a form from a level, and
 * build assembles a level from the form and checks it against the content rules. Both directions
 * clone the missions and table entries, so a form and a level never own the same record.
 */
#include "editor/LevelForm.h"

#include <nlohmann/json.hpp>

#include "content/ContentRules.h"
#include "editor/FormNumbers.h"

LevelForm LevelForm::of(const GameLevel& level, int mapId) {
    LevelForm form;
    form.levelId = level.levelId;
    form.mapId = mapId;
    form.gameType = level.gameType;
    form.gameTypeCount = level.gameTypeCount;
    form.tag = level.tag;
    // With two thresholds the third text stays empty.
    for (size_t i = 0; i < kStarFields && i < level.starPointList.size(); ++i) {
        form.starTexts[i] = std::to_string(level.starPointList[i]);
    }
    for (const auto& mission : level.missionList) form.missions.push_back(std::make_unique<GameMission>(*mission));
    for (const auto& dynamic : level.dynamicObjectList) {
        form.dynamics.push_back(std::make_unique<GameLevelDynamic>(*dynamic));
    }
    return form;
}

std::unique_ptr<GameLevel> LevelForm::build(std::string& fault) const {
    std::vector<int> stars(kStarFields);
    for (size_t i = 0; i < kStarFields; ++i) {
        // The first star field that fails ends the build, so the fault names one field, counted
        // from 1.
        fault = formnumbers::read("star " + std::to_string(i + 1), starTexts[i], 0, stars[i]);
        if (!fault.empty()) return nullptr;
    }
    std::vector<std::unique_ptr<GameMission>> missionList;
    // Cloned rather than moved: build is const, and the form needs its records for the next build.
    for (const auto& mission : missions) missionList.push_back(std::make_unique<GameMission>(*mission));
    std::vector<std::unique_ptr<GameLevelDynamic>> dynamicList;
    for (const auto& dynamic : dynamics) dynamicList.push_back(std::make_unique<GameLevelDynamic>(*dynamic));
    auto level = std::make_unique<GameLevel>(tag, mapId, levelId, gameType, gameTypeCount, stars, std::move(missionList),
                                             std::move(dynamicList), std::vector<std::unique_ptr<GameLevelObject>>());
    fault = contentrules::levelFault(level->createJsonObject());
    if (!fault.empty()) return nullptr;
    return level;
}
