/*
 * Supplies the two record dialogs with their lists and their current values. Each initOptions
 * copies the record's values into members and builds three lists, valueChosen updates the member
 * behind a list, and makeRecord builds a fresh record from the members when the base class saves.
 */
#include "editor/RecordDialogs.h"

#include <cstdlib>

#include "content/convertenum.h"

namespace {
// "first", "first + step", ... up to "last".
std::vector<std::string> numbers(int first, int last, int step) {
    // The last value is included when the steps land on it: 5, 100 and 5 give the 20 values 5, 10,
    // up to 100.
    std::vector<std::string> values;
    for (int n = first; n <= last; n += step) values.push_back(std::to_string(n));
    return values;
}

// The list values are all numbers of the dialog's own lists.
int numberOf(const std::string& value) { return std::atoi(value.c_str()); }
}  // namespace

GameMissionView* GameMissionView::create() { return createComponent<GameMissionView>(); }

void GameMissionView::initOptions(SaveCallback onSave, CancelCallback onCancel, const GameMission* mission) {
    setCallbacks(std::move(onSave), std::move(onCancel));
    // Copied before build, which takes its starting values from these members. The record pointer
    // is not kept.
    missionType = mission->missionType;
    missionObject = mission->missionObject;
    missionCount = mission->missionCount;
    build({{{"type - ", "type - ", convertenum::gameMissionTypeVector()},
            {"mission - ", "object - ", convertenum::gameMissionObjectVector()},
            {"count - ", "count - ", numbers(1, 200, 1)}}},
          {missionType, missionObject, std::to_string(missionCount)});
}

// The index is the list's position in the build call, so reordering the lists there means changing
// this too.
void GameMissionView::valueChosen(size_t index, const std::string& value) {
    if (index == 0) missionType = value;
    if (index == 1) missionObject = value;
    if (index == 2) missionCount = numberOf(value);
}

std::unique_ptr<GameMission> GameMissionView::makeRecord() const {
    return std::make_unique<GameMission>(missionType, missionObject, missionCount);
}

GameDynamicView* GameDynamicView::create() { return createComponent<GameDynamicView>(); }

void GameDynamicView::initOptions(SaveCallback onSave, CancelCallback onCancel, const GameLevelDynamic* dynamic) {
    setCallbacks(std::move(onSave), std::move(onCancel));
    dynamicObjectType = dynamic->dynamicObjectType;
    objectName = dynamic->objectName;
    probability = dynamic->probability;
    // Mind the captions: the "class" list sets dynamicObjectType, while the "type" list sets
    // objectName.
    build({{{"class - ", "class - ", convertenum::gameDynamicObjectClassVector()},
            {"type - ", "type - ", convertenum::gameDynamicObjectTypeVector()},
            {"percent - ", "percent - %", numbers(5, 100, 5)}}},
          {dynamicObjectType, objectName, std::to_string(probability)});
}

void GameDynamicView::valueChosen(size_t index, const std::string& value) {
    if (index == 0) dynamicObjectType = value;
    if (index == 1) objectName = value;
    if (index == 2) probability = numberOf(value);
}

std::unique_ptr<GameLevelDynamic> GameDynamicView::makeRecord() const {
    return std::make_unique<GameLevelDynamic>(dynamicObjectType, objectName, probability);
}
