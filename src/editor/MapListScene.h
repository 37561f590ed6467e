#pragma once
// The level editor's first screen: the maps of the current content, one button each, in the
// game's order; maps the game cannot number where they stand are flagged for renumbering, and
// maps that cannot be read at all are listed with the reason (and kept). A map's button opens
// its page; the add button opens the new-map dialog; the close button leads to the entrance.
// A line at the bottom says how the editor stands with the server.
//
// Reached with `kelotile --editor`; nothing in the game's own screens opens it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/GameMap.h"
#include "editor/EditorContent.h"
#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"

class DetailedMapView;
class MapView;

// The scrolling list of maps.
class MapListView : public engine::Sprite {
public:
    using MapCallback = std::function<void(GameMap* map)>;
    using NoteCallback = std::function<void(const std::string& text)>;

    static MapListView* create();
    // The size is set first.
    void initOptions();
    // Lists the content's maps, one button each; touching a map's calls onSelect with it, touching
    // one that cannot be read calls onUnreadable with why.
    void buttonSelected(MapCallback onSelect, NoteCallback onUnreadable, const EditorContent& content);

    engine::ScrollView* scrollView = nullptr;
    std::vector<GameMap*> maps;  // the maps shown, by button tag
    std::vector<engine::Button*> mapButtons;

private:
    MapListView() = default;
    void onMapButton(size_t index);

    MapCallback onSelect_;
    NoteCallback onUnreadable_;
    std::vector<std::string> readFaults_;  // by button tag: why a kept map cannot be opened
};

class MapListScene : public engine::Layer {
public:
    // `editor`, when given, is set to the scene's layer (for tools that open the editor in a state).
    static engine::Scene* createScene(MapListScene** editor = nullptr);
    static MapListScene* create();

    // Shows the maps and saves the content to the cache.
    void updateList();
    // Shows the maps (after a change that is not saved yet).
    void showList();
    DetailedMapView* mapSelected(GameMap* map);
    // Writes the content to the cache.
    void saveMap(GameMap* map);
    MapView* openNewMapDialog();
    void showNote(const std::string& text, bool fault);

    void update(float dt) override;

    EditorContent content;
    std::vector<GameMap*> maps;  // the maps of `content`, in order
    MapListView* mapListView = nullptr;
    engine::Button* addButton = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Label* statusLabel = nullptr;
    engine::Label* noteLabel = nullptr;

private:
    MapListScene() = default;
    void build();

    void onNewMapSaved(std::unique_ptr<GameMap> map, MapView& dialog);
    void onMapDeleted(GameMap* map);
    void leave();
};
