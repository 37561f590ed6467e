/*
 * Turns a scene name into a freshly opened editor, driven to the screen the name asks for.
 * createSceneNamed finds the catalog entry, builds a new MapListScene and runs the entry's step on
 * it with the rest of the name. Steps that need a map or a level go through pageFor or
 * designerFor, which read the numbers and open the views. A step that finds nothing answers false,
 * and the caller then gets null. sceneNames walks the same catalog, so an entry added there is
 * both opened and listed.
 */
#include "editor/EditorScenes.h"

#include <cstdio>
#include <map>

#include "editor/DetailedMapView.h"
#include "editor/LevelDesignView.h"
#include "editor/MapListScene.h"
#include "editor/RecordDialogs.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace editorscenes {
namespace {
using engine::Node;
using engine::Scene;

GameMap* mapNumbered(MapListScene& editor, int mapId) {
    for (GameMap* map : editor.maps) {
        if (map->mapId == mapId) return map;
    }
    engine::log("scenes: no map %d in the content", mapId);
    return nullptr;
}

// The page of map M ("M" after the prefix), or null.
DetailedMapView* pageFor(MapListScene& editor, const std::string& label) {
    int mapId = 0;
    if (std::sscanf(label.c_str(), "%d", &mapId) != 1) return nullptr;
    GameMap* map = mapNumbered(editor, mapId);
    return map ? editor.mapSelected(map) : nullptr;
}

// The designer for level L of map M ("M_L" after the prefix), or null.
LevelDesignView* designerFor(MapListScene& editor, const std::string& label) {
    int mapId = 0, levelId = 0;
    // Both numbers are required: "3_7" converts two and goes on with map 3 and level 7, while "3"
    // converts one and ends here without a log line.
    if (std::sscanf(label.c_str(), "%d_%d", &mapId, &levelId) != 2) return nullptr;
    GameMap* map = mapNumbered(editor, mapId);
    GameLevel* level = map ? map->findLevel(levelId) : nullptr;
    // An unknown map leaves `level` null too, so past this test both pointers are set.
    if (!level) {
        engine::log("scenes: no level %d_%d in the content", mapId, levelId);
        return nullptr;
    }
    return editor.mapSelected(map)->updateLevel(level);
}

// Each named scene: what is done to a fresh editor, given the rest of the name; false when it
// names nothing there.
using Step = bool (*)(MapListScene& editor, const std::string& rest);

// The last character of a key picks the kind of match: with a colon the key is a prefix and the
// step gets what follows it, without one the whole name must be equal. The steps capture nothing,
// which lets them be stored as plain function pointers.
const std::map<std::string, Step>& catalog() {
    static const std::map<std::string, Step> scenes = {
        {"editor", [](MapListScene&, const std::string&) { return true; }},
        {"editor-new-map", [](MapListScene& editor, const std::string&) { return editor.openNewMapDialog() != nullptr; }},
        {"editor-map:", [](MapListScene& editor, const std::string& rest) { return pageFor(editor, rest) != nullptr; }},
        {"editor-new-level:",
         [](MapListScene& editor, const std::string& rest) {
             DetailedMapView* page = pageFor(editor, rest);
             return page && page->createLevel();
         }},
        {"editor-level:", [](MapListScene& editor, const std::string& rest) { return designerFor(editor, rest) != nullptr; }},
        {"editor-saved:",
         [](MapListScene& editor, const std::string& rest) {
             LevelDesignView* designer = designerFor(editor, rest);
             if (!designer) return false;
             designer->save();
             return true;
         }},
        {"editor-dropdown:",
         [](MapListScene& editor, const std::string& rest) {
             LevelDesignView* designer = designerFor(editor, rest);
             return designer && designer->openList(2);
         }},
        {"editor-mission:",
         [](MapListScene& editor, const std::string& rest) {
             LevelDesignView* designer = designerFor(editor, rest);
             // front() needs a non-empty row, so a level without missions ends here.
             if (!designer || designer->form.missions.empty()) return false;
             designer->editMission(designer->form.missions.front().get());
             return true;
         }},
        {"editor-dynamic:",
         [](MapListScene& editor, const std::string& rest) {
             LevelDesignView* designer = designerFor(editor, rest);
             if (!designer || designer->form.dynamics.empty()) return false;
             designer->editDynamic(designer->form.dynamics.front().get());
             return true;
         }},
        {"editor-choices:",
         [](MapListScene& editor, const std::string& rest) {
             LevelDesignView* designer = designerFor(editor, rest);
             if (!designer || designer->form.missions.empty()) return false;
             GameMissionView* dialog = designer->editMission(designer->form.missions.front().get());
             return dialog && dialog->openList(1);
         }},
    };
    return scenes;
}
}  // namespace

Scene* createSceneNamed(const std::string& name) {
    for (const auto& [prefix, step] : catalog()) {
        const bool takesRest = prefix.back() == ':';
        // rfind with position 0 tests the start of the name only. Were "editor", which sorts
        // first, treated as a prefix, it would take "editor-map:3" as well.
        if (takesRest ? name.rfind(prefix, 0) != 0 : name != prefix) continue;
        MapListScene* editor = nullptr;
        Scene* scene = MapListScene::createScene(&editor);
        // For a name without a colon substr starts exactly at its end, which is allowed and gives
        // an empty rest.
        return step(*editor, name.substr(prefix.size())) ? scene : nullptr;
    }
    return nullptr;
}

std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& [prefix, step] : catalog()) {
        const bool takesLevel = prefix == "editor-map:" || prefix == "editor-new-level:";
        names.push_back(prefix.back() != ':' ? prefix : prefix + (takesLevel ? "M" : "M_L"));
    }
    return names;
}

}  // namespace editorscenes
