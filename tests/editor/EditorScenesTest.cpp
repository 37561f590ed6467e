// The editor's screens by name (for screenshots) open what they say, on the shipped content.
#include <gtest/gtest.h>

#include <functional>

#include "EditorFixture.h"
#include "editor/EditorScenes.h"
#include "editor/RecordDialogs.h"

namespace editortest {
namespace {
using namespace engine;

class EditorScenes : public EditorFixture {
protected:
    // An unknown name gives null and leaves the running scene as it was.
    Scene* open(const std::string& name) {
        Scene* scene = editorscenes::createSceneNamed(name);
        if (!scene) return nullptr;
        Director::getInstance()->replaceScene(scene);
        runtime.step(1.0);
        return scene;
    }
};

TEST_F(EditorScenes, EveryListedNameOpensWhatItSaysAndOtherNamesNothing) {
    // Keyed by the names as listed, with M and M_L still in them. Each function tells its screen
    // from its neighbours: the choices are the mission dialog with a drop-down over it, and the
    // plain mission must have none.
    const std::map<std::string, std::function<bool(Scene*)>> shows = {
        {"editor", [](Scene* s) { return first<MapListScene>(s) && !first<MapView>(s); }},
        {"editor-new-map", [](Scene* s) { return first<MapView>(s) != nullptr; }},
        {"editor-map:M", [](Scene* s) { return first<DetailedMapView>(s) && first<DetailedMapView>(s)->map->mapId == 2; }},
        {"editor-new-level:M", [](Scene* s) { return first<LevelDesignView>(s) && first<LevelDesignView>(s)->form.levelId == 0; }},
        {"editor-level:M_L", [](Scene* s) { return first<LevelDesignView>(s) && first<LevelDesignView>(s)->form.levelId == 3; }},
        {"editor-saved:M_L",
         [](Scene* s) {
             const LevelDesignView* designer = first<LevelDesignView>(s);
             // Only the start of the message is compared, so more text may follow it.
             return designer && designer->messageLabel->getString().rfind("Saved into the map as level 3", 0) == 0;
         }},
        {"editor-dropdown:M_L", [](Scene* s) { return first<DropDownList>(s) && first<DropDownList>(s)->getTag() == 2; }},
        {"editor-mission:M_L", [](Scene* s) { return first<GameMissionView>(s) && !first<DropDownList>(s); }},
        {"editor-dynamic:M_L", [](Scene* s) { return first<GameDynamicView>(s) != nullptr; }},
        {"editor-choices:M_L", [](Scene* s) { return first<GameMissionView>(s) && first<DropDownList>(s); }},
    };
    const std::vector<std::string> names = editorscenes::sceneNames();
    // Equal sizes together with the lookup in the loop show that no listed name lacks a test here;
    // a new screen needs an entry above.
    ASSERT_EQ(names.size(), shows.size());
    for (const std::string& listed : names) {
        ASSERT_EQ(shows.count(listed), 1u) << listed;
        std::string name = listed;
        // M_L has to be tried before :M, or "editor-level:M_L" would become "editor-level:2_L". As
        // it stands it becomes "editor-level:2_3", and "editor-map:M" becomes "editor-map:2".
        if (const auto at = name.find("M_L"); at != std::string::npos) {
            name.replace(at, 3, "2_3");
        } else if (const auto map = name.find(":M"); map != std::string::npos) {
            // Starts one past the match so that the colon stays.
            name.replace(map + 1, 1, "2");
        }
        Scene* scene = open(name);
        ASSERT_NE(scene, nullptr) << name;
        // Looked up by the listed name, since `name` now holds real ids.
        EXPECT_TRUE(shows.at(listed)(scene)) << name;
    }
    // A level that is not there, an id that is no number, a name one letter off and a name without
    // the editor prefix.
    for (const char* unknown : {"editor-level:9_99", "editor-map:x", "editor-levels:2_3", "menu"}) {
        EXPECT_EQ(editorscenes::createSceneNamed(unknown), nullptr) << unknown;
    }
}

}  // namespace
}  // namespace editortest
