/*
 * Shows the content's maps as a scrolling list and routes what the author does to them. The scene
 * owns the content; the list view and both map vectors hold plain pointers into it, so the list
 * has to be rebuilt after a map is added or removed. Touches travel from a row button through the
 * list view's call-backs to the scene, which opens a page or shows a note. Pages and dialogs
 * report back through call-backs, where the scene changes or saves the content and refreshes the
 * list.
 */
#include "editor/MapListScene.h"

#include <algorithm>
#include <memory>

#include "editor/DetailedMapView.h"
#include "editor/EditorSession.h"
#include "editor/EditorWidgets.h"
#include "editor/MapView.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "services/FBHelper.h"
#include "ui/Navigation.h"
#include "widgets/ScreenSpace.h"
#include "widgets/TextSizes.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

// [SECTION] the list

MapListView* MapListView::create() {
    auto* view = new MapListView();
    view->autorelease();
    return view;
}

void MapListView::initOptions() {
    scrollView = editorui::list(this, {{0, 0}, {0, 0}, getContentSize()});
}

// Can be called again at any time: it drops the old buttons and refills the three parallel
// vectors. Each entry adds one element to each of them, a null map for an unreadable one, so a
// button's index fits all three.
void MapListView::buttonSelected(MapCallback onSelect, NoteCallback onUnreadable, const EditorContent& content) {
    onSelect_ = std::move(onSelect);
    onUnreadable_ = std::move(onUnreadable);
    for (Button* button : mapButtons) button->removeFromParent();
    mapButtons.clear();
    maps.clear();
    readFaults_.clear();
    const float width = getContentSize().width, rowHeight = 0.2f * width;
    editorui::setListHeight(scrollView, static_cast<float>(content.entries().size()) * rowHeight);
    // Rows are placed down from the top edge, since y grows upwards. With width 500 a row is 100
    // high; if the inner height is 300, the rows' top edges lie at 300, 200 and 100, and each
    // button is 95 high, leaving a gap of 5.
    const float inner = scrollView->getInnerContainerSize().height;
    int index = 0;
    for (const EditorContent::Entry& entry : content.entries()) {
        GameMap* map = entry.map.get();
        const std::string title = map ? "id: " + std::to_string(map->mapId) + " name: " + map->mapName
                                      : "map #" + std::to_string(index + 1) + ": cannot be read";
        Button* button = editorui::listButton(scrollView, scrollView, "buttonBg.png", title, FONT_SIZE_MIN,
                                              {{0, 1}, {0, inner - rowHeight * static_cast<float>(index)}, {width, rowHeight * 0.95f}},
                                              index, [this, index](Button&) { onMapButton(static_cast<size_t>(index)); });
        // A readable map can still have a problem with its id; an unreadable one shows its read
        // fault instead.
        const std::string problem = map ? content.idProblem(map) : entry.readFault;
        if (!problem.empty()) {
            Label* note = editorui::label(button, map ? "renumber: " + problem : problem, FONT_SIZE_EXTRA_MIN,
                                          {{0.5f, 0}, {width / 2, 4}, {width * 0.94f, rowHeight * 0.3f}});
            note->setTextColor(editorui::faultColor());
        }
        mapButtons.push_back(button);
        maps.push_back(map);
        readFaults_.push_back(entry.readFault);
        ++index;
    }
}

void MapListView::onMapButton(size_t index) {
    if (index >= maps.size()) return;
    // A null map marks an entry that could not be read, so the touch is answered with the stored
    // reason.
    if (GameMap* map = maps[index]) {
        if (onSelect_) onSelect_(map);
        return;
    }
    if (onUnreadable_) onUnreadable_(readFaults_[index]);
}

// [SECTION] the scene

Scene* MapListScene::createScene(MapListScene** editor) {
    Scene* scene = Scene::create();
    const Rect screen = screenspace::visibleRect();
    // The backdrop covers the whole visible area, while the layer takes only the content column.
    LayerColor* backdrop = LayerColor::create({53, 63, 73, 255}, screen.size.width, screen.size.height);
    backdrop->setPosition(screen.origin);
    scene->addChild(backdrop);
    MapListScene* layer = create();
    scene->addChild(layer);
    if (editor) *editor = layer;
    return scene;
}

MapListScene* MapListScene::create() {
    auto* layer = new MapListScene();
    layer->autorelease();
    layer->build();
    return layer;
}

// Order matters here: the size is set before the children that are laid out from it, the content
// is read before it is listed, and the labels exist before showNote and update use them.
void MapListScene::build() {
    const Rect column = screenspace::contentColumn();
    setPosition(column.origin);
    setContentSize(column.size);
    const float w = column.size.width, h = column.size.height;
    editorui::background(this, {53, 63, 73, 255});
    editorui::label(this, "Map List", FONT_SIZE_MAX, {{0.5f, 0.5f}, {w / 2, h - 0.15f * w}, {w, 0.3f * w}});
    // Between the title and the two lines above the add button.
    const float listBottom = 0.31f * w, listTop = h - 0.28f * w;
    mapListView = WidgetBuilder<MapListView>::create()
                      .setBounds({0.5f, 0}, {w / 2, listBottom}, {w, listTop - listBottom})
                      .addToParent(this);
    mapListView->initOptions();

    content = EditorContent::read();
    // The cache is not rewritten here: opening the editor changes nothing until the author saves.
    showList();

    addButton = editorui::button(this, "addButton.png", "", FONT_SIZE_MIN, {{0.5f, 0}, {w / 2, 0}, {0.2f * w, 0.2f * w}}, 0,
                                 [this](Button&) { openNewMapDialog(); });
    closeButton = editorui::button(this, "close.png", "", FONT_SIZE_MIN, {{1, 1}, {w, h}, {0.1f * w, 0.1f * w}}, 1,
                                   [this](Button&) { leave(); });
    noteLabel = editorui::label(this, "", FONT_SIZE_EXTRA_MIN, {{0.5f, 0.5f}, {w / 2, 0.275f * w}, {0.96f * w, 0.05f * w}});
    statusLabel = editorui::label(this, "", FONT_SIZE_EXTRA_MIN, {{0.5f, 0.5f}, {w / 2, 0.225f * w}, {0.96f * w, 0.05f * w}});

    const size_t renumber = std::count_if(maps.begin(), maps.end(), [this](const GameMap* m) { return !content.idProblem(m).empty(); });
    // The scene's own vector comes from content.maps(), unlike the list view's, which has a null
    // for each unreadable entry. With five entries, four maps and one bad id, the note counts 1 to
    // renumber and 1 that cannot be read.
    const size_t unreadable = content.entries().size() - maps.size();
    if (renumber + unreadable > 0) {
        showNote(std::to_string(renumber) + " map(s) to renumber, " + std::to_string(unreadable) +
                     " that cannot be read; all are kept",
                 true);
    }
    editorsession::start();
    scheduleUpdate();
}

void MapListScene::showList() {
    // Fetched anew each time, because pointers from before a removal may no longer be valid.
    maps = content.maps();
    mapListView->buttonSelected([this](GameMap* map) { mapSelected(map); },
                                [this](const std::string& fault) {
                                    showNote("This map is kept as it is, but cannot be opened: " + fault, true);
                                },
                                content);
}

void MapListScene::updateList() {
    showList();
    content.save();
}

// The argument is not needed: the whole content is written, including changes to other maps that
// were not saved yet.
void MapListScene::saveMap(GameMap*) {
    content.save();
    showList();
    showNote("Saved to the content cache.", false);
}

void MapListScene::showNote(const std::string& text, bool fault) {
    noteLabel->setString(text);
    noteLabel->setTextColor(fault ? editorui::faultColor() : Color4B::white());
}

void MapListScene::update(float) {
    const std::string status = editorsession::status();
    // Runs every frame, so the label is set only when the text has changed.
    if (statusLabel->getString() != status) statusLabel->setString(status);
}

DetailedMapView* MapListScene::mapSelected(GameMap* map) {
    DetailedMapView* page = WidgetBuilder<DetailedMapView>::create().setBounds({0, 0}, {0, 0}, getContentSize()).addToParentAnimated(this);
    // The three call-backs differ in what they save: a deletion removes the map and saves, a save
    // writes the content, and the last one only redraws the list.
    page->initOptions([this](GameMap* gone) { onMapDeleted(gone); }, [this](GameMap* saved) { saveMap(saved); },
                      [this](GameMap*) { showList(); }, map, content);
    return page;
}

MapView* MapListScene::openNewMapDialog() {
    const Size size = getContentSize();
    MapView* dialog = WidgetBuilder<MapView>::create()
                          .setBounds({0.5f, 0.5f}, {size.width / 2, size.height / 2}, {size.width * 0.7f, size.width * 0.9f})
                          .addToParentAnimated(this);
    dialog->initOptions([this](std::unique_ptr<GameMap> map, MapView& made) { onNewMapSaved(std::move(map), made); },
                        [](MapView& discarded) { discarded.removeFromParent(false); });
    return dialog;
}

void MapListScene::leave() {
    // Without an entrance scene the editor stays open. Nothing is saved on the way out.
    if (Scene* entrance = navigation::createEntrance(FBHelper::getInstance()->isLoggedIn())) {
        Director::getInstance()->replaceScene(entrance);
    }
}

void MapListScene::onNewMapSaved(std::unique_ptr<GameMap> map, MapView& dialog) {
    // Checked before the dialog is removed, so a refused id leaves it open with the typed values
    // and the reason. The map is dropped in that case.
    if (const std::string fault = content.idFault(map->mapId, nullptr); !fault.empty()) {
        dialog.showFault(fault);
        return;
    }
    dialog.removeFromParent(false);
    content.addMap(std::move(map));
    updateList();
}

void MapListScene::onMapDeleted(GameMap* map) {
    // After this call the pointer must not be used; updateList then replaces the lists that still
    // hold it.
    content.removeMap(map);
    updateList();
}
