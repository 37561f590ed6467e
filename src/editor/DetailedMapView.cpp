#include "editor/DetailedMapView.h"

#include <algorithm>

#include "editor/EditorContent.h"
#include "editor/EditorNodes.h"
#include "editor/EditorWidgets.h"
#include "editor/LevelDesignView.h"
#include "editor/MapListScene.h"
#include "editor/MapView.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
enum PageTag { SAVE = 0, DELETE = 1, SYNC = 2, ADD_LEVEL = 3, EDIT_MAP = 4 };

std::string levelTitle(const GameLevel& level) {
    return "id: " + std::to_string(level.levelId) + " name: " + level.tag;
}
}  // namespace

DetailedMapView* DetailedMapView::create() { return createComponent<DetailedMapView>(); }

void DetailedMapView::initOptions(MapCallback onDelete, MapCallback onSave, GameMap* shown) {
    onDelete_ = onDelete;
    onSave_ = onSave;
    map = shown;
    addTouchHandler(true);
    editorui::background(this, {53, 53, 53, 255});
    const Size size = getContentSize();
    const float w = size.width, h = size.height;

    nameLabel = editorui::label(this, "", FONT_SIZE_MAX, {{0.5f, 0.5f}, {w / 2, h - 0.1f * w}, {w, 0.2f * w}});
    idButton = editorui::button(this, "buttonBg.png", "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {0.25f * w, h - 0.275f * w}, {0.46f * w, 0.11f * w}},
                                EDIT_MAP, this, &DetailedMapView::onPageButton);
    starsButton = editorui::button(this, "buttonBg.png", "", FONT_SIZE_MIN,
                                   {{0.5f, 0.5f}, {0.75f * w, h - 0.275f * w}, {0.46f * w, 0.11f * w}}, EDIT_MAP, this,
                                   &DetailedMapView::onPageButton);
    problemLabel = editorui::label(this, "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {w / 2, h - 0.39f * w}, {0.94f * w, 0.08f * w}});
    problemLabel->setTextColor(editorui::faultColor());
    addLevelButton = editorui::button(this, "addButton.png", "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {w / 2, h - 0.52f * w}, {0.1f * w, 0.1f * w}},
                     ADD_LEVEL, this, &DetailedMapView::onPageButton);
    const float listBottom = 0.47f * w, listTop = h - 0.6f * w;
    scrollView = editorui::list(this, {{0, 0}, {0, listBottom}, {w, listTop - listBottom}});
    messageLabel = editorui::label(this, "", FONT_SIZE_MIN, {{0.5f, 0.5f}, {w / 2, 0.435f * w}, {0.94f * w, 0.07f * w}});

    editorui::button(this, "save.png", "SAVE", FONT_SIZE_MED, {{0, 0}, {0, 0}, {0.5f * w, 0.2f * w}}, SAVE, this,
                     &DetailedMapView::onPageButton);
    editorui::button(this, "discard.png", "DELETE", FONT_SIZE_MED, {{1, 0}, {w, 0}, {0.5f * w, 0.2f * w}}, DELETE, this,
                     &DetailedMapView::onPageButton);
    editorui::button(this, "save.png", "Sync", FONT_SIZE_MED, {{1, 0}, {w, 0.2f * w}, {w, 0.2f * w}}, SYNC, this,
                     &DetailedMapView::onPageButton);
    updateHeader();
    updateLevelList();
    scheduleUpdate();
}

void DetailedMapView::updateHeader() {
    nameLabel->setString(map->mapName);
    idButton->setTitleText("mapId - " + std::to_string(map->mapId));
    starsButton->setTitleText("reqStars - " + std::to_string(map->requiredStars));
    const auto* scene = editorui::enclosing<MapListScene>(this);
    const std::string problem = scene ? scene->content.idProblem(map) : "";
    problemLabel->setString(problem.empty() ? "" : "Renumber this map: " + problem);
}

void DetailedMapView::updateLevelList() {
    for (Button* button : levelButtons) button->removeFromParent();
    levelButtons.clear();
    const float vw = scrollView->getContentSize().width;
    editorui::setListHeight(scrollView, static_cast<float>(map->levelList.size()) * 0.2f * vw);
    const float inner = scrollView->getInnerContainerSize().height;
    for (size_t i = 0; i < map->levelList.size(); ++i) {
        const GameLevel& level = *map->levelList[i];
        const int tag = static_cast<int>(i);
        Button* row = editorui::listButton(scrollView, scrollView, "buttonBg.png", levelTitle(level), FONT_SIZE_MIN,
                                           {{0, 1}, {0, inner - 0.2f * vw * static_cast<float>(i)}, {vw, 0.19f * vw}}, tag,
                                           this, &DetailedMapView::onLevelButton);
        const float bh = row->getContentSize().height;
        if (const std::string fault = EditorContent::levelFault(level); !fault.empty()) {
            Label* note = editorui::label(row, "cannot be played: " + fault, FONT_SIZE_EXTRA_MIN,
                                          {{1, 0}, {vw - 8, 4}, {vw * 0.9f, bh * 0.3f}}, TextHAlignment::RIGHT);
            note->setTextColor(editorui::faultColor());
        }
        editorui::listButton(scrollView, row, "close.png", "", FONT_SIZE_MIN, {{0, 0}, {2, bh - 32}, {30, 30}}, tag, this,
                             &DetailedMapView::onDeleteLevelButton);
        levelButtons.push_back(row);
    }
}

LevelDesignView* DetailedMapView::openDesigner(const GameLevel& level) {
    LevelDesignView* designer = WidgetBuilder<LevelDesignView>::create()
                                    .setBounds({0, 0}, {0, 0}, getContentSize())
                                    .addToParentAnimated(this);
    designer->initOptions(&DetailedMapView::onLevelSaved, &DetailedMapView::onLevelDiscarded, map->mapId, &level);
    return designer;
}

LevelDesignView* DetailedMapView::createLevel() {
    const GameLevel fresh;
    return openDesigner(fresh);
}

LevelDesignView* DetailedMapView::updateLevel(GameLevel* level) { return openDesigner(*level); }

void DetailedMapView::saveLevel(std::unique_ptr<GameLevel> level) {
    auto& levels = map->levelList;
    const int id = level->levelId;
    const auto same = std::find_if(levels.begin(), levels.end(), [id](const auto& l) { return l->levelId == id; });
    if (same == levels.end()) {
        levels.push_back(std::move(level));
    } else {
        *same = std::move(level);
    }
    updateLevelList();
}

void DetailedMapView::deleteLevel(GameLevel* level) {
    auto& levels = map->levelList;
    const auto found = std::find_if(levels.begin(), levels.end(), [level](const auto& l) { return l.get() == level; });
    if (found == levels.end()) return;
    levels.erase(found);
    updateLevelList();
}

void DetailedMapView::onLevelSaved(GameLevel* saved, LevelDesignView*, Node* designerParent) {
    std::unique_ptr<GameLevel> level(saved);  // the designer hands the level over
    if (auto* page = dynamic_cast<DetailedMapView*>(designerParent)) page->saveLevel(std::move(level));
}

void DetailedMapView::onLevelDiscarded(LevelDesignView* designer) { designer->removeFromParent(true); }

void DetailedMapView::onLevelButton(Node* owner, Button* button) {
    auto* page = static_cast<DetailedMapView*>(owner);
    const size_t index = static_cast<size_t>(button->getTag());
    if (index < page->map->levelList.size()) page->updateLevel(page->map->levelList[index].get());
}

void DetailedMapView::onDeleteLevelButton(Node* owner, Button* button) {
    auto* page = static_cast<DetailedMapView*>(owner);
    const size_t index = static_cast<size_t>(button->getTag());
    if (index < page->map->levelList.size()) page->deleteLevel(page->map->levelList[index].get());
}

void DetailedMapView::onPageButton(Node* owner, Button* button) {
    auto* page = static_cast<DetailedMapView*>(owner);
    if (!page->map) return;  // deleted, on its way out
    switch (button->getTag()) {
        case SAVE: return page->save();
        case DELETE: return page->remove();
        case SYNC: return page->sync();
        case ADD_LEVEL: page->createLevel(); return;
        case EDIT_MAP: page->editMap(); return;
        default: return;
    }
}

// [SECTION] SAVE, DELETE, the map dialog

void DetailedMapView::save() {
    if (const std::string fault = EditorContent::mapFault(*map); !fault.empty()) {
        showMessage("Not saved: " + fault, true);
        return;
    }
    if (onSave_) onSave_(map, getParent());
    removeFromParent(true);
}

void DetailedMapView::remove() {
    GameMap* gone = map;
    // The call-back frees the map.
    map = nullptr;
    syncing_ = nullptr;
    syncCheck_.reset();
    if (onDelete_) onDelete_(gone, getParent());
    removeFromParent(true);
}

MapView* DetailedMapView::editMap() {
    const Size size = getContentSize();
    MapView* dialog = WidgetBuilder<MapView>::create()
                          .setBounds({0.5f, 0.5f}, {size.width / 2, size.height / 2}, {size.width * 0.7f, size.width * 0.9f})
                          .addToParentAnimated(this);
    dialog->initOptions(&DetailedMapView::onMapEdited, &DetailedMapView::onMapEditDiscarded, map);
    return dialog;
}

void DetailedMapView::onMapEdited(GameMap* edited, MapView* dialog, Node* dialogParent) {
    std::unique_ptr<GameMap> values(edited);
    auto* page = dynamic_cast<DetailedMapView*>(dialogParent);
    auto* scene = editorui::enclosing<MapListScene>(dialogParent);
    if (!page || !page->map || !scene) return;
    if (const std::string fault = scene->content.idFault(values->mapId, page->map); !fault.empty()) {
        dialog->showFault(fault);
        return;
    }
    EditorContent::renumber(*page->map, values->mapId);
    page->map->mapName = values->mapName;
    page->map->requiredStars = values->requiredStars;
    dialog->removeFromParent(false);
    page->updateHeader();
    scene->showList();
}

void DetailedMapView::onMapEditDiscarded(MapView* dialog) { dialog->removeFromParent(false); }

void DetailedMapView::showMessage(const std::string& text, bool fault) {
    messageLabel->setString(text);
    messageLabel->setTextColor(fault ? editorui::faultColor() : Color4B::white());
}

// [SECTION] Sync

void DetailedMapView::sync() {
    if (!syncing_.is_null() || contentupload::inFlight()) {
        showMessage("A Sync is under way.", true);
        return;
    }
    if (const std::string fault = EditorContent::mapFault(*map); !fault.empty()) {
        contentupload::refuse(fault, this);
        return;
    }
    syncing_ = map->createJsonObject();
    continueSync();
}

void DetailedMapView::continueSync() {
    const nlohmann::json& levels = syncing_["levelList"];
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string text = levels[i].dump();
        if (BotCheck::remembered(text)) continue;
        if (!syncCheck_) syncCheck_ = std::make_unique<BotCheck>(text);
        showMessage("bot: level " + std::to_string(levels[i].value("levelId", 0)) + " (" + std::to_string(i + 1) + " of " +
                        std::to_string(levels.size()) + "), " + std::to_string(syncCheck_->gamesDone()) + " of " +
                        std::to_string(syncCheck_->gamesPlanned()) + " games",
                    false);
        return;
    }
    nlohmann::json sending = std::move(syncing_);
    syncing_ = nullptr;
    for (const nlohmann::json& level : sending["levelList"]) {
        const BotVerdict& verdict = *BotCheck::remembered(level.dump());
        if (verdict.won == 0) {
            contentupload::refuse("the bot never won level " + std::to_string(level.value("levelId", 0)) + " in " +
                                      std::to_string(verdict.games) + " games",
                                  this);
            return;
        }
    }
    showMessage("Sent to the server; waiting for its answer.", false);
    contentupload::sendMap(sending, this);
}

void DetailedMapView::update(float) {
    if (syncing_.is_null()) return;
    if (syncCheck_ && syncCheck_->finished()) {
        const BotVerdict verdict = syncCheck_->verdict();
        BotCheck::remember(syncCheck_->levelText(), verdict);
        syncCheck_.reset();
        if (!verdict.error.empty()) {
            syncing_ = nullptr;
            contentupload::refuse("the bot could not check a level: " + verdict.error, this);
            return;
        }
    }
    continueSync();
}

void DetailedMapView::uploadFinished(bool succeeded, const std::string& message) { showMessage(message, !succeeded); }
