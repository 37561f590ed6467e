#pragma once
// The two small dialogs of the level designer: a mission (its kind, its object, how many), and an
// entry of the tile table (its modifier, its food, its share of the draw in percent). Each opens
// with a record's values and hands a new record to its save call-back; neither changes the record
// it was opened with.
#include <functional>
#include <memory>
#include <string>

#include "content/GameLevelDynamic.h"
#include "content/GameMission.h"
#include "editor/ChoiceDialog.h"

// What both dialogs do with their call-backs; Self is the dialog, Record what it makes.
template <typename Record, typename Self>
class RecordDialog : public ChoiceDialog {
public:
    using SaveCallback = std::function<void(std::unique_ptr<Record> record, Self& dialog)>;
    using CancelCallback = std::function<void(Self& dialog)>;

protected:
    void setCallbacks(SaveCallback onSave, CancelCallback onCancel) {
        onSave_ = std::move(onSave);
        onCancel_ = std::move(onCancel);
    }
    // A new record of the dialog's values.
    virtual std::unique_ptr<Record> makeRecord() const = 0;

private:
    void save() override {
        if (onSave_) onSave_(makeRecord(), static_cast<Self&>(*this));
    }
    void discard() override {
        if (onCancel_) onCancel_(static_cast<Self&>(*this));
    }

    SaveCallback onSave_;
    CancelCallback onCancel_;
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
    std::unique_ptr<GameMission> makeRecord() const override;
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
    std::unique_ptr<GameLevelDynamic> makeRecord() const override;
};
