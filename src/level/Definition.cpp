/*
 * Flattens a content level record into plain rule values: limit, star thresholds, missions, tile
 * table and poison cycle. JSON has to pass the content rules before it is built into a record,
 * which then takes the same conversion as a ready one.
 */
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentRules.h"
#include "content/GameLevel.h"
#include "content/convertenum.h"
#include "level/Definition.h"

namespace level {

namespace {
constexpr std::size_t kMostMissionsCounted = 3;
}  // namespace

Definition Definition::fromLevel(const GameLevel& level) {
    Definition def;
    def.mapId = level.mapId;
    def.levelId = level.levelId;
    def.limitKind = level.gameType == gameTypes::TIME ? LimitKind::SECONDS : LimitKind::MOVES;
    def.limit = level.gameTypeCount;
    const std::vector<int>& points = level.starPointList;
    if (!points.empty()) {
        for (std::size_t i = 0; i < def.starThresholds.size(); ++i) {
            // Scores 50 and 80 give 50, 80, 80; a fourth score is ignored. The check for an empty
            // list must stay, as back() needs an element.
            def.starThresholds[i] = i < points.size() ? points[i] : points.back();
        }
    }
    // The screen shows one to three mission plates; a level with none, or with more, counts none.
    if (!level.missionList.empty() && level.missionList.size() <= kMostMissionsCounted) {
        for (const auto& mission : level.missionList) {
            MissionRule rule;
            rule.countsFigures = mission->missionType == gameMissionType::COLLECT_SHAPE;
            const bool known = rule.countsFigures || mission->missionType == gameMissionType::COLLECT_OBJECT;
            // A mission of neither kind is offered nothing it could count.
            rule.kind = known ? convertenum::getMissionObjectClass(mission->missionObject) : -1;
            rule.count = mission->missionCount;
            def.missions.push_back(rule);
        }
    }
    // One food may fill several table entries, say plain and rotten; the set keeps it from taking
    // several places in the poison cycle.
    std::set<std::string> names;
    for (const auto& entry : level.dynamicObjectList) {
        def.tiles.push_back({convertenum::getDynamicObjectClass(entry->objectName),
                             convertenum::getDynamicObjectType(entry->dynamicObjectType), entry->probability});
        names.insert(entry->objectName);
    }
    for (const std::string& name : names) def.poisonKinds.push_back(convertenum::getDynamicObjectClass(name));
    def.tutorial = level.mapId == 1 && level.levelId == 1;
    return def;
}

std::optional<Definition> Definition::fromJson(const nlohmann::json& value, std::string& fault) {
    // Overwritten on each call, so a fault left by an earlier failure does not outlast a success.
    fault = contentrules::levelFault(value);
    if (!fault.empty()) return std::nullopt;
    try {
        return fromLevel(GameLevel(value));
    } catch (const std::exception& error) {
        // An exception while the record is built or converted ends as fault text, like a broken
        // rule.
        fault = error.what();
        return std::nullopt;
    }
}

}  // namespace level
