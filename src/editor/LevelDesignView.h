#pragma once
// The level designer: the form for one level of a map. The author picks the level id, the limit's
// kind and count from drop-down lists, types the three star thresholds and a tag, and adds, edits
// and removes missions and tile-table entries through two small dialogs.
//
//   SAVE     refuses a level the game could not play (a star field that is not a whole number,
//            or the content loader's own reason), otherwise hands the built level to the save
//            call-back (the map page puts it into the map) and runs the bot check on it: 200
//            games on copies of the game, a progress bar, then the win rate and mean stars. The
//            form stays open, showing them.
//   PLAY     plays the form's values as they stand (not saved) in the game scene, pushed over the
//            editor; leaving the game pops back to this form, unchanged.
//   Sync     uploads the level to the server (see ContentUpload.h), once the bot has won it at
//            least once in its games: a level the bot never wins is refused, and says so.
//   DISCARD  closes the form; what was not saved is dropped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GameLevel.h"
#include "editor/BotCheck.h"
#include "editor/ContentUpload.h"
#include "editor/DropDownList.h"
#include "editor/EditorWidgets.h"
#include "editor/LevelForm.h"
#include "editor/ThumbViews.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "engine/ScrollView.h"
#include "engine/TextField.h"
#include "widgets/BaseComponent.h"

class ChoiceDialog;
class GameDynamicView;
class GameMissionView;

class LevelDesignView : public BaseComponent, public UploadWatcher {
public:
    using SaveCallback = std::function<void(std::unique_ptr<GameLevel> level, LevelDesignView& designer)>;
    using CancelCallback = std::function<void(LevelDesignView& designer)>;

    static LevelDesignView* create();
    ~LevelDesignView() override;

    // Builds the form for `level` (which it copies) as a level of map `mapId`; the size is set first.
    void initOptions(SaveCallback onSave, CancelCallback onCancel, int mapId, const GameLevel* level);

    // Takes a value chosen in list 0 (level id), 1 (limit kind) or 2 (limit count).
    void dropDownListReturnedValue(const std::string& value, DropDownList* list, int index);
    // Open the dialog for a record: a new one, or one taken out of the row to be edited (then a
    // discard puts it back where it was). Return the dialog.
    GameMissionView* addMission(std::unique_ptr<GameMission> mission, int backAt = -1);
    GameDynamicView* addDynamic(std::unique_ptr<GameLevelDynamic> dynamic, int backAt = -1);
    void updateMissions();
    void updateDynamics();
    // What a row's view and the drop-down buttons do: take a record out of its row into its
    // dialog, or open list 0, 1 or 2.
    // The record's dialog, or null for a record that is not in its row.
    GameMissionView* editMission(GameMission* mission);
    GameDynamicView* editDynamic(GameLevelDynamic* dynamic);
    DropDownList* openList(int index);

    // The buttons' actions, for the views and tests that drive the form.
    void save();
    void play();
    void sync();
    void discard();

    // The level the form describes now, or null with the reason shown in the message line.
    std::unique_ptr<GameLevel> buildLevel();
    void showMessage(const std::string& text, bool fault);

    void update(float dt) override;
    void uploadFinished(bool succeeded, const std::string& message) override;

    LevelForm form;
    std::vector<engine::TextField*> textFields;  // the three stars, then the tag
    std::vector<engine::Button*> buttons;         // the three drop-down buttons
    std::vector<MissionThumbView*> missionThumbs;
    std::vector<DynamicThumbView*> dynamicThumbs;
    engine::Button* addMissionButton = nullptr;
    engine::Button* addDynamicButton = nullptr;
    engine::ScrollView* dynamicList = nullptr;
    engine::Label* messageLabel = nullptr;
    engine::Label* botLabel = nullptr;
    engine::ProgressBar* botProgress = nullptr;
    // The bot check under way, or last made.
    std::unique_ptr<BotCheck> botCheck;
    // The level a test play is playing; it must live as long as the game scene shows it.
    std::unique_ptr<GameLevel> testLevel;

private:
    engine::Button* addRowHeader(const std::string& title, float y, editorui::ButtonCallback onAdd);
    void addMissionClicked();
    void addBottomButtons();
    void readTextFields();
    // Starts the bot on the level unless its verdict is known; returns whether one is known.
    bool checkWithBot(const GameLevel& level);
    void showVerdict(const BotVerdict& verdict);
    // Sync, once the verdict on `levelText` is known.
    void syncChecked(const std::string& levelText);

    // A record taken out of its row while its dialog is up, and where it stood (-1: a new one).
    template <typename Record>
    struct RowEdit {
        std::unique_ptr<Record> record;
        int backAt = -1;
    };
    // The row, the edit and the views of each kind of record.
    std::vector<std::unique_ptr<GameMission>>& rowOf(const GameMission*) { return form.missions; }
    std::vector<std::unique_ptr<GameLevelDynamic>>& rowOf(const GameLevelDynamic*) { return form.dynamics; }
    RowEdit<GameMission>& editOf(const GameMission*) { return missionEdit_; }
    RowEdit<GameLevelDynamic>& editOf(const GameLevelDynamic*) { return dynamicEdit_; }
    void updateRow(const GameMission*) { updateMissions(); }
    void updateRow(const GameLevelDynamic*) { updateDynamics(); }

    template <typename Dialog, typename Record>
    Dialog* openRecordDialog(std::unique_ptr<Record> record, int backAt);
    // Takes the record out of its row, and with `edit` opens its dialog (returned).
    template <typename Record>
    ChoiceDialog* removeRecord(Record* record, bool edit);
    // A dialog's save (with the new record) or discard (null).
    template <typename Record, typename Dialog>
    void closeRecordDialog(Dialog& dialog, std::unique_ptr<Record> saved);
    // The delete and edit call-backs of a row's view.
    template <typename Record>
    typename RecordThumbView<Record>::RecordCallback removesRecord(bool edit);

    SaveCallback onSave_;
    CancelCallback onCancel_;
    RowEdit<GameMission> missionEdit_;
    RowEdit<GameLevelDynamic> dynamicEdit_;
    // A Sync waiting for the bot check of this level text.
    std::string syncAfterCheck_;
};
