/*
 * Edits one map in memory and can send it to the server. The map dialog and the level designer
 * hand back finished records, which are merged into the map before the header or the level list is
 * redrawn from it. Sync works on a JSON snapshot instead: sync takes it, continueSync stops at the
 * first level without a remembered bot verdict, and update collects that verdict and calls
 * continueSync again until the snapshot can be judged and sent. initOptions has to come first, as
 * it sets the map, the widgets and the call-backs the rest relies on. After remove, map is null
 * and the page's buttons do nothing.
 */
#include "editor/DetailedMapView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "editor/EditorContent.h"
#include "editor/EditorWidgets.h"
#include "editor/LevelDesignView.h"
#include "editor/MapView.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
std::string levelTitle(const GameLevel& level) {
    return "id: " + std::to_string(level.levelId) + " name: " + level.tag;
}
}  // namespace

DetailedMapView* DetailedMapView::create() { return createComponent<DetailedMapView>(); }

DetailedMapView::~DetailedMapView() = default;

// The map must not be null: the header and the level list are filled from it before this returns.
// The page borrows the map and the content and frees neither.
void DetailedMapView::initOptions(MapCallback onDelete, MapCallback onSave, MapCallback onEdited, GameMap* shown,
                                  const EditorContent& content) {
    onDelete_ = std::move(onDelete);
    onSave_ = std::move(onSave);
    onEdited_ = std::move(onEdited);
    content_ = &content;
    map = shown;
    addTouchHandler(true);
    editorui::background(this, {53, 53, 53, 255});
    const Size size = getContentSize();
    const float w = size.width, h = size.height;

    // Distances are in units of the page's width, measured down from the top, so the strips keep
    // their shape on a taller page. With w = 400 and h = 800 the name is centred at 760 and spans
    // 720 to 800.
    nameLabel = editorui::label(this, "", FONT_SIZE_MAX, {{0.5f, 0.5f}, {w / 2, h - 0.1f * w}, {w, 0.2f * w}});
    idButton = editorui::button(this, "buttonBg.png", "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {0.25f * w, h - 0.275f * w}, {0.46f * w, 0.11f * w}},
                                0, whileShown([this] { editMap(); }));
    starsButton = editorui::button(this, "buttonBg.png", "", FONT_SIZE_MIN,
                                   {{0.5f, 0.5f}, {0.75f * w, h - 0.275f * w}, {0.46f * w, 0.11f * w}}, 0,
                                   whileShown([this] { editMap(); }));
    problemLabel = editorui::label(this, "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {w / 2, h - 0.39f * w}, {0.94f * w, 0.08f * w}});
    problemLabel->setTextColor(editorui::faultColor());
    addLevelButton = editorui::button(this, "addButton.png", "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {w / 2, h - 0.52f * w}, {0.1f * w, 0.1f * w}},
                     0, whileShown([this] { createLevel(); }));
    // The list takes what the fixed strips leave: it starts at the top edge of the message label
    // (0.435 + 0.035 = 0.47) and ends just under the add button. With w = 400 and h = 800 it runs
    // from 188 to 560.
    const float listBottom = 0.47f * w, listTop = h - 0.6f * w;
    scrollView = editorui::list(this, {{0, 0}, {0, listBottom}, {w, listTop - listBottom}});
    messageLabel = editorui::label(this, "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {w / 2, 0.435f * w}, {0.94f * w, 0.07f * w}});

    editorui::button(this, "save.png", "SAVE", FONT_SIZE_MED, {{0, 0}, {0, 0}, {0.5f * w, 0.2f * w}}, 0,
                     whileShown([this] { save(); }));
    editorui::button(this, "discard.png", "DELETE", FONT_SIZE_MED, {{1, 0}, {w, 0}, {0.5f * w, 0.2f * w}}, 0,
                     whileShown([this] { remove(); }));
    editorui::button(this, "save.png", "Sync", FONT_SIZE_MED, {{1, 0}, {w, 0.2f * w}, {w, 0.2f * w}}, 0,
                     whileShown([this] { sync(); }));
    updateHeader();
    updateLevelList();
    // Sync depends on update being called every frame; without it, a check that has finished would
    // never be collected.
    scheduleUpdate();
}

// The id problem is asked for again at each call, because it depends on the number and ids of the
// other maps as well as on this one.
void DetailedMapView::updateHeader() {
    nameLabel->setString(map->mapName);
    idButton->setTitleText("mapId - " + std::to_string(map->mapId));
    starsButton->setTitleText("reqStars - " + std::to_string(map->requiredStars));
    const std::string problem = content_->idProblem(map);
    problemLabel->setString(problem.empty() ? "" : "Renumber this map: " + problem);
}

// Throws the old rows away and builds new ones, so that the index held by each row's call-backs
// matches the level's place in the map. Whatever changes levelList has to call this afterwards.
void DetailedMapView::updateLevelList() {
    for (Button* button : levelButtons) button->removeFromParent();
    levelButtons.clear();
    const float vw = scrollView->getContentSize().width;
    // The height is set before the inner height is read back, since the rows hang from the top of
    // the inner container. With vw = 400 the rows are 76 high and step by 80, so row 2 has its top
    // at inner - 160.
    editorui::setListHeight(scrollView, static_cast<float>(map->levelList.size()) * 0.2f * vw);
    const float inner = scrollView->getInnerContainerSize().height;
    for (size_t i = 0; i < map->levelList.size(); ++i) {
        const GameLevel& level = *map->levelList[i];
        const int tag = static_cast<int>(i);
        Button* row = editorui::listButton(scrollView, scrollView, "buttonBg.png", levelTitle(level), FONT_SIZE_MIN,
                                           {{0, 1}, {0, inner - 0.2f * vw * static_cast<float>(i)}, {vw, 0.19f * vw}}, tag,
                                           [this, i](Button&) { onLevelButton(i, false); });
        const float bh = row->getContentSize().height;
        if (const std::string fault = EditorContent::levelFault(level); !fault.empty()) {
            Label* note = editorui::label(row, "cannot be played: " + fault, FONT_SIZE_EXTRA_MIN,
                                          {{1, 0}, {vw - 8, 4}, {vw * 0.9f, bh * 0.3f}}, TextHAlignment::RIGHT);
            note->setTextColor(editorui::faultColor());
        }
        editorui::listButton(scrollView, row, "close.png", "", FONT_SIZE_MIN, {{0, 0}, {2, bh - 32}, {30, 30}}, tag,
                             [this, i](Button&) { onLevelButton(i, true); });
        levelButtons.push_back(row);
    }
}

// The designer gets the map's id and the level to start from. Its result comes back as a separate
// level that saveLevel takes over, so the map's own level stays as it was until then.
LevelDesignView* DetailedMapView::openDesigner(const GameLevel& level) {
    LevelDesignView* designer = WidgetBuilder<LevelDesignView>::create()
                                    .setBounds({0, 0}, {0, 0}, getContentSize())
                                    .addToParentAnimated(this);
    designer->initOptions([this](std::unique_ptr<GameLevel> saved, LevelDesignView&) { saveLevel(std::move(saved)); },
                          [](LevelDesignView& discarded) { discarded.removeFromParent(true); }, map->mapId, &level);
    return designer;
}

LevelDesignView* DetailedMapView::createLevel() {
    // This level lives only until createLevel returns, so the pointer made from it in openDesigner
    // is good only during that call.
    const GameLevel fresh;
    return openDesigner(fresh);
}

LevelDesignView* DetailedMapView::updateLevel(GameLevel* level) { return openDesigner(*level); }

// Matches by id, not by which level was opened. With levels 1, 2 and 3, opening level 2 and saving
// it as 4 appends a fourth level, while saving it as 3 replaces level 3; level 2 stays in both
// cases. A replaced level is freed, so pointers to it end here.
void DetailedMapView::saveLevel(std::unique_ptr<GameLevel> level) {
    auto& levels = map->levelList;
    // Read before the move below, which leaves the pointer empty.
    const int id = level->levelId;
    const auto same = std::find_if(levels.begin(), levels.end(), [id](const auto& l) { return l->levelId == id; });
    if (same == levels.end()) {
        levels.push_back(std::move(level));
    } else {
        *same = std::move(level);
    }
    updateLevelList();
}

// Matches by address, so where two levels share an id the one that was touched goes. A level that
// is not in the map is ignored; erasing frees the level.
void DetailedMapView::deleteLevel(GameLevel* level) {
    auto& levels = map->levelList;
    const auto found = std::find_if(levels.begin(), levels.end(), [level](const auto& l) { return l.get() == level; });
    if (found == levels.end()) return;
    levels.erase(found);
    updateLevelList();
}

void DetailedMapView::onLevelButton(size_t index, bool remove) {
    if (!map || index >= map->levelList.size()) return;
    if (remove) {
        deleteLevel(map->levelList[index].get());
    } else {
        updateLevel(map->levelList[index].get());
    }
}

// The map is tested when the button is touched, not when it is made, because remove clears it
// while the page may still be on screen.
editorui::ButtonCallback DetailedMapView::whileShown(std::function<void()> action) {
    return [this, action = std::move(action)](Button&) {
        if (map) action();
    };
}

// [SECTION] SAVE, DELETE, the map dialog

void DetailedMapView::save() {
    if (const std::string fault = EditorContent::mapFault(*map); !fault.empty()) {
        showMessage("Not saved: " + fault, true);
        return;
    }
    if (onSave_) onSave_(map);
    removeFromParent(true);
}

void DetailedMapView::remove() {
    GameMap* gone = map;
    // The call-back frees the map.
    map = nullptr;
    // With the snapshot gone, update returns at once, so no further level is checked and nothing
    // is sent for the deleted map.
    syncing_.reset();
    syncCheck_.reset();
    if (onDelete_) onDelete_(gone);
    removeFromParent(true);
}

MapView* DetailedMapView::editMap() {
    const Size size = getContentSize();
    MapView* dialog = WidgetBuilder<MapView>::create()
                          .setBounds({0.5f, 0.5f}, {size.width / 2, size.height / 2}, {size.width * 0.7f, size.width * 0.9f})
                          .addToParentAnimated(this);
    dialog->initOptions([this](std::unique_ptr<GameMap> values, MapView& made) { onMapEdited(std::move(values), made); },
                        [](MapView& discarded) { discarded.removeFromParent(false); }, map);
    return dialog;
}

// Only the id, name and stars are taken from the dialog's record; its levels are ignored and the
// map keeps its own. The id is judged before anything is written, so a refused edit leaves the map
// untouched and the dialog open with the reason.
void DetailedMapView::onMapEdited(std::unique_ptr<GameMap> values, MapView& dialog) {
    if (!map) return;
    if (const std::string fault = content_->idFault(values->mapId, map); !fault.empty()) {
        dialog.showFault(fault);
        return;
    }
    EditorContent::renumber(*map, values->mapId);
    map->mapName = values->mapName;
    map->requiredStars = values->requiredStars;
    dialog.removeFromParent(false);
    updateHeader();
    // Called last, so the listener finds the map and the header already up to date.
    if (onEdited_) onEdited_(map);
}

void DetailedMapView::showMessage(const std::string& text, bool fault) {
    messageLabel->setString(text);
    messageLabel->setTextColor(fault ? editorui::faultColor() : Color4B::white());
}

// [SECTION] Sync

void DetailedMapView::sync() {
    // The snapshot marks this page's own checking phase; inFlight covers the wait for the server,
    // when the snapshot is already gone, and uploads begun elsewhere.
    if (syncing_ || contentupload::inFlight()) {
        showMessage("A Sync is under way.", true);
        return;
    }
    if (const std::string fault = EditorContent::mapFault(*map); !fault.empty()) {
        contentupload::refuse(fault, this);
        return;
    }
    // From here the checks and the upload both read this copy, so levels edited meanwhile do not
    // change what is sent, and what is sent is what the bot played.
    syncing_ = std::make_unique<nlohmann::json>(map->createJsonObject());
    continueSync();
}

// Starts again from the first level at each call and passes over those with a verdict. With three
// levels of which 1 and 3 are remembered, it shows "(2 of 3)" on every frame until level 2 is
// done, and the next call runs through to the sending.
void DetailedMapView::continueSync() {
    const nlohmann::json& levels = syncing_->at("levelList");
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string text = levels[i].dump();
        if (BotCheck::remembered(text)) continue;
        // Made once per level and kept across frames; update clears it when the level is done,
        // which lets the next one start.
        if (!syncCheck_) syncCheck_ = std::make_unique<BotCheck>(text);
        showMessage("bot: level " + std::to_string(levels[i].value("levelId", 0)) + " (" + std::to_string(i + 1) + " of " +
                        std::to_string(levels.size()) + "), " + std::to_string(syncCheck_->gamesDone()) + " of " +
                        std::to_string(syncCheck_->gamesPlanned()) + " games",
                    false);
        return;
    }
    // The snapshot is taken out before the verdicts are judged, so a refusal and a sending alike
    // leave no Sync under way on this page.
    const nlohmann::json sending = std::move(*syncing_);
    syncing_.reset();
    for (const nlohmann::json& level : sending.at("levelList")) {
        // The loop above got past every level, so each has a verdict to dereference. The lookup is
        // by the level's dumped text, so both loops must dump it the same way.
        const BotVerdict& verdict = *BotCheck::remembered(level.dump());
        if (verdict.won == 0) {
            contentupload::refuse("the bot never won level " + std::to_string(level.value("levelId", 0)) + " in " +
                                      std::to_string(verdict.games) + " games",
                                  this);
            return;
        }
    }
    // Shown before sending, because a failure can be reported at once and its message must not be
    // overwritten by this one.
    showMessage("Sent to the server; waiting for its answer.", false);
    contentupload::sendMap(sending, this);
}

void DetailedMapView::update(float) {
    if (!syncing_) return;
    if (syncCheck_ && syncCheck_->finished()) {
        // A copy, since the check that holds the verdict is destroyed below.
        const BotVerdict verdict = syncCheck_->verdict();
        // Stored under the text continueSync looks up; otherwise the next call would begin the
        // same check again.
        BotCheck::remember(syncCheck_->levelText(), verdict);
        syncCheck_.reset();
        if (!verdict.error.empty()) {
            syncing_.reset();
            contentupload::refuse("the bot could not check a level: " + verdict.error, this);
            return;
        }
    }
    continueSync();
}

void DetailedMapView::uploadFinished(bool succeeded, const std::string& message) { showMessage(message, !succeeded); }
