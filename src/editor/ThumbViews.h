#pragma once
// The small views of the level designer's rows: one mission (its object's picture and count) or
// one entry of the tile table (its food's picture, its percentage and modifier). Touching the view
// edits the record, its corner cross deletes it; both call-backs get the record and the view's
// parent.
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

private:
    static void onEditButton(engine::Node* owner, engine::Button* button);
    static void onDeleteButton(engine::Node* owner, engine::Button* button);
};

// A thumb of one kind of record.
template <typename Record>
class RecordThumbView : public ThumbView {
public:
    using RecordCallback = void (*)(Record* record, engine::Node* viewParent);

protected:
    void keep(RecordCallback onDelete, RecordCallback onEdit, Record* record) {
        onDelete_ = onDelete;
        onEdit_ = onEdit;
        record_ = record;
    }

private:
    void edit() override {
        if (onEdit_) onEdit_(record_, getParent());
    }
    void remove() override {
        if (onDelete_) onDelete_(record_, getParent());
    }

    Record* record_ = nullptr;
    RecordCallback onDelete_ = nullptr, onEdit_ = nullptr;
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
