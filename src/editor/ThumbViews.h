#pragma once
// The small views of the level designer's rows: one mission (its object's picture and count) or
// one entry of the tile table (its food's picture, its percentage and modifier). Touching the view
// edits the record, its corner cross deletes it; both call-backs get the record.
#include <functional>
#include <string>

#include "content/GameLevelDynamic.h"
#include "content/GameMission.h"
#include "engine/Button.h"
#include "widgets/BaseComponent.h"

class ThumbView : public BaseComponent {
protected:
    // Lays out the picture, the text and the two buttons over the view's size (set first).
    void build(const std::string& image, const std::string& text);
    virtual void edit() = 0;
    virtual void remove() = 0;
};

// A thumb of one kind of record.
template <typename Record>
class RecordThumbView : public ThumbView {
public:
    using RecordCallback = std::function<void(Record* record)>;

protected:
    void keep(RecordCallback onDelete, RecordCallback onEdit, Record* record) {
        onDelete_ = std::move(onDelete);
        onEdit_ = std::move(onEdit);
        record_ = record;
    }

private:
    void edit() override {
        if (onEdit_) onEdit_(record_);
    }
    void remove() override {
        if (onDelete_) onDelete_(record_);
    }

    Record* record_ = nullptr;  // the designer's, shown here
    RecordCallback onDelete_, onEdit_;
};

class MissionThumbView : public RecordThumbView<GameMission> {
public:
    static MissionThumbView* create();
    void initOptions(RecordCallback onDelete, RecordCallback onEdit, GameMission* mission);
};

class DynamicThumbView : public RecordThumbView<GameLevelDynamic> {
public:
    static DynamicThumbView* create();
    void initOptions(RecordCallback onDelete, RecordCallback onEdit, GameLevelDynamic* dynamic);
};
