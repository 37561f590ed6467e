/*
 * Edits one level in a LevelForm, a working copy that the buttons, text fields and record dialogs
 * change. Each use of the level (save, play, sync) builds a new GameLevel from the form through
 * buildLevel, which shows the fault and gives null when the form is not valid. A mission or
 * tile-table entry being edited leaves its row, is held by a RowEdit while its dialog is open, and
 * returns through closeRecordDialog. The bot check runs beside all this: checkWithBot starts it,
 * update follows it frame by frame, and a waiting sync goes on from there.
 */
#include "editor/LevelDesignView.h"

#include <algorithm>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "content/convertenum.h"
#include "editor/EditorWidgets.h"
#include "editor/RecordDialogs.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/Navigation.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// Limits the add button only; a level that arrives with more missions is still shown in full.
constexpr size_t kMostMissions = 3;
constexpr int kThumbsPerRow = 3;
// One row of small views: a tenth of the designer's height, but no taller than on a 16:9 screen,
// so a view keeps room beside its picture for its text on taller screens.
float rowHeight(const Size& designer) { return std::min(designer.height * 0.1f, designer.width * 0.178f); }

// The order of the lists is that of the three top buttons and of the cases in
// dropDownListReturnedValue: level ids 1 to 20, game types, counts 5 to 120 in steps of 5. The
// index is not checked here; openList does that.
const std::vector<std::string>& choiceList(int index) {
    static const std::vector<std::string> lists[3] = {
        [] {
            std::vector<std::string> ids;
            for (int id = 1; id <= 20; ++id) ids.push_back(std::to_string(id));
            return ids;
        }(),
        convertenum::gameTypesVector(),
        [] {
            std::vector<std::string> counts;
            for (int count = 5; count <= 120; count += 5) counts.push_back(std::to_string(count));
            return counts;
        }(),
    };
    return lists[index];
}

// The list values are the numbers of choiceList's own lists.
int numberOf(const std::string& value) { return std::atoi(value.c_str()); }

template <typename Record>
void putBack(std::vector<std::unique_ptr<Record>>& row, std::unique_ptr<Record> record, int at) {
    // A negative place means the end, and is tested first because the cast would turn it into a
    // huge number. In a row A, B, C a record put back at 1 lands between A and B.
    const auto place = at < 0 || static_cast<size_t>(at) > row.size() ? row.end() : row.begin() + at;
    row.insert(place, std::move(record));
}

// Takes the record out of the row; returns it and where it stood.
template <typename Record>
std::unique_ptr<Record> takeOut(std::vector<std::unique_ptr<Record>>& row, const Record* record, int& at) {
    const auto found = std::find_if(row.begin(), row.end(), [record](const auto& r) { return r.get() == record; });
    // `at` keeps the caller's value when the record is not in this row.
    if (found == row.end()) return nullptr;
    at = static_cast<int>(found - row.begin());
    // The move leaves an empty pointer in the row, which erase then removes; the record itself
    // stays at the same address.
    std::unique_ptr<Record> taken = std::move(*found);
    row.erase(found);
    return taken;
}

// Opens a record dialog over the designer, 0.7 x 0.9 of its width, popping in.
template <typename Dialog>
Dialog* openDialog(LevelDesignView* designer) {
    const Size size = designer->getContentSize();
    // Both sides come from the width, so the dialog keeps its shape on taller screens: a designer
    // 1000 wide gives 700 x 900.
    return WidgetBuilder<Dialog>::create()
        .setBounds({0.5f, 0.5f}, {size.width * 0.5f, size.height * 0.5f}, {size.width * 0.7f, size.width * 0.9f})
        .addToParentAnimated(designer);
}
}  // namespace

LevelDesignView* LevelDesignView::create() { return createComponent<LevelDesignView>(); }

LevelDesignView::~LevelDesignView() = default;

// Needs the view's size to be set already, since the whole layout is computed from it once, and a
// `level` that is not null. The level is only read during this call: the form takes what is
// edited, and no call-back keeps the pointer.
void LevelDesignView::initOptions(SaveCallback onSave, CancelCallback onCancel, int mapId, const GameLevel* level) {
    onSave_ = std::move(onSave);
    onCancel_ = std::move(onCancel);
    // Comes before the widgets because their titles and texts are taken from the form.
    form = LevelForm::of(*level, mapId);
    addTouchHandler(false);
    editorui::background(this, {103, 53, 3, 255});
    const Size size = getContentSize();
    const float dw = size.width;

    const std::string titles[3] = {"level id: " + std::to_string(form.levelId), "type: " + form.gameType,
                                   "count: " + std::to_string(form.gameTypeCount)};
    // The centres fall at 0.17, 0.50 and 0.83 of the width. The button's place in `buttons`, its
    // tag and the index given to openList are the same number, and dropDownListReturnedValue
    // relies on that.
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(editorui::button(this, "buttonBg.png", titles[i], FONT_SIZE_MIN,
                                           {{0.5f, 0.5f}, getProportionalPosition(0.33f * i + 0.17f, 0.955f),
                                            getProportionalSize(0.3f, 0.06f)},
                                           i, [this, i](Button&) { openList(i); }));
    }
    for (size_t i = 0; i < LevelForm::kStarFields; ++i) {
        const float x = 0.33f * static_cast<float>(i) + 0.17f;
        editorui::label(this, "star " + std::to_string(i + 1), FONT_SIZE_EXTRA_MIN,
                        {{0.5f, 0.5f}, getProportionalPosition(x, 0.905f), getProportionalSize(0.3f, 0.02f)});
        // The level's own threshold goes into the placeholder, so it shows again when the author
        // empties the field. A level with fewer thresholds than fields leaves the rest blank.
        const std::string shown = i < level->starPointList.size() ? std::to_string(level->starPointList[i]) : "";
        textFields.push_back(editorui::textField(this, "star :" + shown, form.starTexts[i], FONT_SIZE_MIN,
                                                 {{0.5f, 0.5f}, getProportionalPosition(x, 0.865f),
                                                  getProportionalSize(0.28f, 0.05f)}));
    }
    addMissionButton = addRowHeader("Missions", 0.83f, [this](Button&) { addMissionClicked(); });
    updateMissions();
    addDynamicButton = addRowHeader("Dynamics", 0.655f, [this](Button&) {
        addDynamic(std::make_unique<GameLevelDynamic>("DEFAULT", "CARROT", 50));
    });
    // Two rows are visible and further ones scroll. The list must exist before updateDynamics,
    // which sizes it and fills it.
    dynamicList = editorui::list(this, {{0, 1}, getProportionalPosition(0, 0.595f), {dw, 2 * rowHeight(size)}});
    updateDynamics();

    editorui::label(this, "tag", FONT_SIZE_MIN, {{0, 0.5f}, getProportionalPosition(0.03f, 0.37f), getProportionalSize(0.3f, 0.03f)},
                    TextHAlignment::LEFT);
    // Must be added after the star fields: readTextFields finds the tag at index kStarFields.
    textFields.push_back(editorui::textField(this, "tag: " + form.tag, form.tag, FONT_SIZE_MIN,
                                             {{0, 0.5f}, getProportionalPosition(0.02f, 0.32f), getProportionalSize(0.36f, 0.05f)}));
    editorui::button(this, "addLevel.png", "Sync", FONT_SIZE_MAX,
                     {{1, 1}, getProportionalPosition(0.69f, 0.375f), {dw * 0.29f, dw * 0.15f}}, 0,
                     [this](Button&) { sync(); });
    editorui::button(this, "addLevel.png", "PLAY", FONT_SIZE_MAX,
                     {{1, 1}, getProportionalPosition(0.99f, 0.375f), {dw * 0.29f, dw * 0.15f}}, 0,
                     [this](Button&) { play(); });

    // The bot check: a bar while it runs, then its verdict.
    const Size barSize = getProportionalSize(0.94f, 0.014f);
    const Vec2 barAt = getProportionalPosition(0.03f, 0.255f);
    LayerColor* track = LayerColor::create({40, 20, 0, 255}, barSize.width, barSize.height);
    track->setPosition(barAt - Vec2(0, barSize.height / 2));
    addChild(track);
    Sprite* fill = Sprite::createWithSpriteFrameName("time_flow.png");
    botProgress = ProgressBar::create(fill);
    // Fixing the left edge and changing only the width makes the bar grow from left to right.
    botProgress->setMidpoint({0, 0.5f});
    botProgress->setBarChangeRate({1, 0});
    botProgress->setAnchorPoint({0, 0.5f});
    botProgress->setPosition(barAt);
    const Size fillSize = botProgress->getContentSize();
    // Stretches the picture over the track, each direction by its own factor: a picture 188 wide
    // on a bar of 940 is scaled by 5. The test avoids dividing by zero when the picture has no
    // size.
    if (fillSize.width > 0 && fillSize.height > 0) botProgress->setScale(barSize.width / fillSize.width, barSize.height / fillSize.height);
    botProgress->setPercentage(0);
    addChild(botProgress);
    botLabel = editorui::label(this, "bot: not run yet (SAVE runs it)", FONT_SIZE_MIN,
                               {{0, 0.5f}, getProportionalPosition(0.03f, 0.22f), getProportionalSize(0.94f, 0.04f)},
                               TextHAlignment::LEFT);
    messageLabel = editorui::label(this, "", FONT_SIZE_MIN,
                                   {{0, 0.5f}, getProportionalPosition(0.03f, 0.16f), getProportionalSize(0.94f, 0.06f)},
                                   TextHAlignment::LEFT);
    addBottomButtons();
    // Without this update would not run, and a finished bot check would never be noticed.
    scheduleUpdate();
}

Button* LevelDesignView::addRowHeader(const std::string& title, float y, editorui::ButtonCallback onAdd) {
    // No taller than the gap above the row below, however wide the designer is.
    const float side = std::min(getContentSize().width * 0.1f, getContentSize().height * 0.055f);
    editorui::label(this, title, FONT_SIZE_MAX, {{0, 1}, getProportionalPosition(0.03f, y), getProportionalSize(0.8f, 0.05f)},
                    TextHAlignment::LEFT);
    return editorui::button(this, "addButton.png", "", FONT_SIZE_MIN, {{0, 1}, getProportionalPosition(0.88f, y), {side, side}},
                            0, std::move(onAdd));
}

void LevelDesignView::addBottomButtons() {
    const float dw = getContentSize().width;
    editorui::button(this, "save.png", "SAVE", FONT_SIZE_MED, {{0, 0}, {0, 0}, {dw * 0.5f, dw * 0.2f}}, 0,
                     [this](Button&) { save(); });
    editorui::button(this, "discard.png", "DISCARD", FONT_SIZE_MED,
                     {{0, 0}, getProportionalPosition(0.5f, 0), {dw * 0.5f, dw * 0.2f}}, 0,
                     [this](Button&) { discard(); });
}

// [SECTION] the rows

void LevelDesignView::updateMissions() {
    // Rebuilds the whole row from the form. Thumbs hold plain pointers to the form's records, so
    // this has to run after every change to the row, or a thumb would point to a record that has
    // left it.
    for (MissionThumbView* thumb : missionThumbs) thumb->removeFromParent();
    missionThumbs.clear();
    // Three fit the row; a level read with more (which the rules refuse) shows them all, narrower.
    const float width = std::min(0.33f, 1.0f / static_cast<float>(std::max<size_t>(1, form.missions.size())));
    // Three missions get 0.33 of the width each, four get 0.25. The max above keeps an empty row
    // from dividing by zero.
    for (size_t i = 0; i < form.missions.size(); ++i) {
        MissionThumbView* thumb = WidgetBuilder<MissionThumbView>::create()
                                      .setBounds({0, 1}, getProportionalPosition(width * static_cast<float>(i), 0.77f),
                                                 {getContentSize().width * width, rowHeight(getContentSize())})
                                      .addToParent(this);
        thumb->initOptions(removesRecord<GameMission>(false), removesRecord<GameMission>(true), form.missions[i].get());
        missionThumbs.push_back(thumb);
    }
}

void LevelDesignView::updateDynamics() {
    for (DynamicThumbView* thumb : dynamicThumbs) thumb->removeFromParent();
    dynamicThumbs.clear();
    const Size view = dynamicList->getContentSize();
    const float height = rowHeight(getContentSize());
    // Rounds up: 7 entries give (7 + 2) / 3 = 3 rows, 6 give 2, none gives 0.
    const int rows = (static_cast<int>(form.dynamics.size()) + kThumbsPerRow - 1) / kThumbsPerRow;
    editorui::setListHeight(dynamicList, height * static_cast<float>(rows));
    // Read back after the height was set, because a short list is as high as its view and the rows
    // must still start at the top.
    const float top = dynamicList->getInnerContainerSize().height;
    for (size_t i = 0; i < form.dynamics.size(); ++i) {
        // Entry 4 stands in column 1 of row 1, both counted from 0.
        const int column = static_cast<int>(i) % kThumbsPerRow, row = static_cast<int>(i) / kThumbsPerRow;
        DynamicThumbView* thumb = WidgetBuilder<DynamicThumbView>::create()
                                      .setBounds({0, 1}, {view.width * 0.33f * column, top - height * row},
                                                 {view.width * 0.33f, height})
                                      .addToParent(dynamicList);
        thumb->initOptions(removesRecord<GameLevelDynamic>(false), removesRecord<GameLevelDynamic>(true),
                           form.dynamics[i].get());
        dynamicThumbs.push_back(thumb);
    }
}

// The dialog works on a plain pointer while the RowEdit owns the record. Moving the unique_ptr
// does not move the record, so the dialog's pointer stays good until closeRecordDialog resets the
// edit. There is one RowEdit for each kind of record, and `backAt` is the place it came from,
// negative for a new one.
template <typename Dialog, typename Record>
Dialog* LevelDesignView::openRecordDialog(std::unique_ptr<Record> record, int backAt) {
    Dialog* dialog = openDialog<Dialog>(this);
    dialog->initOptions(
        [this](std::unique_ptr<Record> saved, Dialog& made) { closeRecordDialog<Record>(made, std::move(saved)); },
        [this](Dialog& discarded) { closeRecordDialog<Record>(discarded, std::unique_ptr<Record>()); }, record.get());
    RowEdit<Record>& edit = editOf(record.get());
    edit.record = std::move(record);
    edit.backAt = backAt;
    return dialog;
}

GameMissionView* LevelDesignView::addMission(std::unique_ptr<GameMission> mission, int backAt) {
    return openRecordDialog<GameMissionView>(std::move(mission), backAt);
}

GameDynamicView* LevelDesignView::addDynamic(std::unique_ptr<GameLevelDynamic> dynamic, int backAt) {
    return openRecordDialog<GameDynamicView>(std::move(dynamic), backAt);
}

// Ends an edit in one of four ways. A saved record goes to `backAt`, or to the end when that is
// negative; a discarded edit puts the old record back at `backAt`; a discarded new record is
// dropped. `dialog` is not used after its removal.
template <typename Record, typename Dialog>
void LevelDesignView::closeRecordDialog(Dialog& dialog, std::unique_ptr<Record> saved) {
    dialog.removeFromParent(true);
    // Never dereferenced: its type alone selects the matching editOf, rowOf and updateRow.
    const Record* kind = nullptr;
    RowEdit<Record>& edit = editOf(kind);
    // A save puts the new record where the edited one stood, or at the end; a discard puts the
    // edited one back as it was, and drops a new one.
    const bool keep = saved || edit.backAt >= 0;
    // `keep` is worked out above this line because the move empties `saved`.
    std::unique_ptr<Record> back = saved ? std::move(saved) : std::move(edit.record);
    if (keep && back) putBack(rowOf(kind), std::move(back), edit.backAt);
    // Destroys the replaced record, if one is still held, and clears the place for the next edit.
    edit = RowEdit<Record>();
    updateRow(kind);
}

// Serves both removal and editing, since an edit begins by taking the record out of its row. Null
// is the normal result of a plain removal, and also what comes back when the record is not in the
// row.
template <typename Record>
ChoiceDialog* LevelDesignView::removeRecord(Record* record, bool edit) {
    int at = -1;
    std::unique_ptr<Record> taken = takeOut(rowOf(record), record, at);
    if (!taken) return nullptr;
    // The row is redrawn while `taken` still holds the record, so no thumb is left pointing to it
    // when a plain removal destroys it on return.
    updateRow(record);
    if (!edit) return nullptr;
    // Decided at compile time, because each add method accepts only its own kind of record.
    if constexpr (std::is_same_v<Record, GameMission>) {
        return addMission(std::move(taken), at);
    } else {
        return addDynamic(std::move(taken), at);
    }
}

GameMissionView* LevelDesignView::editMission(GameMission* mission) {
    // The cast holds because removeRecord opens no other dialog for a mission; a null result stays
    // null.
    return static_cast<GameMissionView*>(removeRecord(mission, true));
}

GameDynamicView* LevelDesignView::editDynamic(GameLevelDynamic* dynamic) {
    return static_cast<GameDynamicView*>(removeRecord(dynamic, true));
}

template <typename Record>
typename RecordThumbView<Record>::RecordCallback LevelDesignView::removesRecord(bool edit) {
    return [this, edit](Record* record) { removeRecord(record, edit); };
}

// [SECTION] the drop-down lists

DropDownList* LevelDesignView::openList(int index) {
    // Guards choiceList, which indexes its array without a check.
    if (index < 0 || index > 2) return nullptr;
    return DropDownList::openOn(this, index, choiceList(index), [this](const std::string& value, DropDownList& list) {
        dropDownListReturnedValue(value, &list, list.getTag());
    });
}

// Changes the button's title and the form only. The numbers come from choiceList's own texts, so
// numberOf has no bad input to deal with here.
void LevelDesignView::dropDownListReturnedValue(const std::string& value, DropDownList* list, int index) {
    if (index == 0) {
        buttons[0]->setTitleText("level id - " + value);
        form.levelId = numberOf(value);
    } else if (index == 1) {
        buttons[1]->setTitleText("Type - " + value);
        form.gameType = value;
    } else if (index == 2) {
        buttons[2]->setTitleText("count - " + value);
        form.gameTypeCount = numberOf(value);
    }
    list->removeFromParent(true);
}

// [SECTION] SAVE, PLAY, Sync, DISCARD

void LevelDesignView::addMissionClicked() {
    if (form.missions.size() >= kMostMissions) {
        showMessage("a level has at most three missions", true);
        return;
    }
    addMission(std::make_unique<GameMission>("COLLECT_OBJECT", "CARROT", 0));
}

void LevelDesignView::readTextFields() {
    // Typed texts reach the form only here, so whatever reads the form's star texts or tag must
    // call this first, as buildLevel does.
    for (size_t i = 0; i < LevelForm::kStarFields; ++i) form.starTexts[i] = textFields[i]->getString();
    form.tag = textFields[LevelForm::kStarFields]->getString();
}

// Gives the caller a level of its own, separate from the form. On null the fault is already on the
// screen, so callers just return.
std::unique_ptr<GameLevel> LevelDesignView::buildLevel() {
    readTextFields();
    std::string fault;
    std::unique_ptr<GameLevel> level = form.build(fault);
    if (!level) showMessage("The level cannot be used: " + fault, true);
    return level;
}

void LevelDesignView::showMessage(const std::string& text, bool fault) {
    messageLabel->setString(text);
    messageLabel->setTextColor(fault ? editorui::faultColor() : Color4B::white());
}

// Saving does not wait for the bot: the check is started or its known verdict shown, and the level
// is handed on either way.
void LevelDesignView::save() {
    std::unique_ptr<GameLevel> level = buildLevel();
    if (!level) return;
    checkWithBot(*level);
    showMessage("Saved into the map as level " + std::to_string(level->levelId) + ". The map page's SAVE writes it.", false);
    // Last, because the move gives the level away and the lines above still read it.
    if (onSave_) onSave_(std::move(level), *this);
}

void LevelDesignView::play() {
    std::unique_ptr<GameLevel> level = buildLevel();
    if (!level) return;
    // The test game gets a plain pointer, so the member has to keep the level alive while that
    // game runs; the next PLAY replaces it.
    testLevel = std::move(level);
    showMessage("", false);
    // The application builds it, with a seed of its own source.
    if (Scene* game = navigation::createTestPlay(testLevel.get())) {
        // Pushed on top rather than replacing the editor, so the form is still there when the game
        // is popped.
        Director::getInstance()->pushScene(TransitionMoveInR::create(0.3f, game));
    }
}

// Sends at once when the bot's verdict on exactly this level is known. Otherwise it notes the
// level's text and returns; update picks it up when the check of that text ends.
void LevelDesignView::sync() {
    std::unique_ptr<GameLevel> level = buildLevel();
    if (!level) return;
    if (contentupload::inFlight()) {
        showMessage("Another upload is waiting for the server.", true);
        return;
    }
    // The same dump that checkWithBot makes, so this text finds the verdict remembered for the
    // level.
    const std::string text = level->createJsonObject().dump();
    if (!checkWithBot(*level)) {
        syncAfterCheck_ = text;
        showMessage("Sync waits for the bot check.", false);
        return;
    }
    syncChecked(text);
}

void LevelDesignView::syncChecked(const std::string& levelText) {
    // `levelText` must not be a reference to syncAfterCheck_ itself, or this would empty it. Both
    // callers pass a string of their own.
    syncAfterCheck_.clear();
    const BotVerdict* verdict = BotCheck::remembered(levelText);
    // The verdict is looked up again and can be absent; the message then carries no reason after
    // it.
    if (!verdict || !verdict->error.empty()) {
        contentupload::refuse("the bot could not check the level" + (verdict ? ": " + verdict->error : std::string()), this);
        return;
    }
    if (verdict->won == 0) {
        contentupload::refuse("the bot never won this level in " + std::to_string(verdict->games) + " games", this);
        return;
    }
    // What the bot played is what goes, even if the form changed while it played.
    showMessage("Sent to the server; waiting for its answer.", false);
    // Called after the waiting message is set, so an answer that came at once would not be
    // overwritten by it.
    contentupload::sendLevel(nlohmann::json::parse(levelText), this);
}

void LevelDesignView::discard() {
    if (onCancel_) onCancel_(*this);
}

// [SECTION] the bot check

bool LevelDesignView::checkWithBot(const GameLevel& level) {
    const std::string text = level.createJsonObject().dump();
    if (const BotVerdict* known = BotCheck::remembered(text)) {
        // A check still running belongs to another state of the level and would later overwrite
        // this verdict on the screen.
        botCheck.reset();
        showVerdict(*known);
        return true;
    }
    // A running check of the same text is left alone, so pressing SAVE twice does not start its
    // games over; a different text replaces it.
    if (!botCheck || botCheck->levelText() != text) {
        botCheck = std::make_unique<BotCheck>(text);
        botLabel->setString("bot: playing " + std::to_string(botCheck->gamesPlanned()) + " games");
        botLabel->setTextColor(Color4B::white());
        botProgress->setPercentage(0);
    }
    return false;
}

void LevelDesignView::showVerdict(const BotVerdict& verdict) {
    // A full bar means the games were played, even if none was won; an error leaves it empty. Both
    // cases colour the text as trouble.
    botProgress->setPercentage(verdict.error.empty() ? 100 : 0);
    botLabel->setString(BotCheck::describe(verdict));
    const bool bad = !verdict.error.empty() || verdict.won == 0;
    botLabel->setTextColor(bad ? editorui::faultColor() : Color4B::white());
}

void LevelDesignView::update(float) {
    if (!botCheck) return;
    if (!botCheck->finished()) {
        // The float factor comes first so the division is not a whole-number one: 3 of 12 games
        // show 25.
        botProgress->setPercentage(100.0f * botCheck->gamesDone() / botCheck->gamesPlanned());
        return;
    }
    // The verdict and the text are copied out before the reset below destroys the check. The
    // verdict is remembered before syncChecked runs, because that looks it up by the text.
    const BotVerdict verdict = botCheck->verdict();
    BotCheck::remember(botCheck->levelText(), verdict);
    const std::string checked = botCheck->levelText();
    botCheck.reset();
    showVerdict(verdict);
    // Sends only if the text just checked is the one sync waited for; a check started since for a
    // changed level does not set it off.
    if (!syncAfterCheck_.empty() && syncAfterCheck_ == checked) syncChecked(checked);
}

void LevelDesignView::uploadFinished(bool succeeded, const std::string& message) { showMessage(message, !succeeded); }
