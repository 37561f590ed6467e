#pragma once
// The two small dialogs of the level designer: a mission (its kind, its object, how many), and an
// entry of the tile table (its modifier, its food, its share of the draw in percent). Each opens
// with a record's values and hands a new record to its save call-back; neither changes the record
// it was opened with.
#include <string>

#include "content/GameLevelDynamic.h"
#include "content/GameMission.h"
#include "editor/ChoiceDialog.h"

// What both dialogs do with their call-backs; Self is the dialog, Record what it makes.
template <typename Record, typename Self>
class RecordDialog : public ChoiceDialog {
public:
    using SaveCallback = void (*)(Record* record, Self* dialog, engine::Node* dialogParent);
    using CancelCallback = void (*)(Self* dialog);

protected:
    void setCallbacks(SaveCallback onSave, CancelCallback onCancel) {
        onSave_ = onSave;
        onCancel_ = onCancel;
    }
    // A new record of the dialog's values; the save call-back owns it.
    virtual Record* makeRecord() const = 0;

private:
    void save() override {
        if (onSave_) onSave_(makeRecord(), static_cast<Self*>(this), getParent());
    }
    void discard() override {
        if (onCancel_) onCancel_(static_cast<Self*>(this));
    }

    SaveCallback onSave_ = nullptr;
    CancelCallback onCancel_ = nullptr;
};

class GameMissionView : public RecordDialog<GameMission, GameMissionView> {
public:
    static GameMissionView* create();
    void initOptions(SaveCallback onSave, CancelCallback onCancel, const GameMission* mission);

    std::string missionType;
    std::string missionObject;
    int missionCount = 0;

private:
    void valueChosen(size_t index, const std::string& value) override;
    GameMission* makeRecord() const override;
};

class GameDynamicView : public RecordDialog<GameLevelDynamic, GameDynamicView> {
public:
    static GameDynamicView* create();
    void initOptions(SaveCallback onSave, CancelCallback onCancel, const GameLevelDynamic* dynamic);

    std::string dynamicObjectType;
    std::string objectName;
    int probability = 0;

private:
    void valueChosen(size_t index, const std::string& value) override;
    GameLevelDynamic* makeRecord() const override;
};
