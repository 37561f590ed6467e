#pragma once
// The level editor on the headless runtime, driven as an author would: touches on its buttons and
// text typed into its fields. Each test has a writable folder of its own (the content cache is
// the editor's file), and the bot check starts the real game program, playing a few games.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "editor/BotCheck.h"
#include "editor/DetailedMapView.h"
#include "editor/LevelDesignView.h"
#include "editor/MapListScene.h"
#include "editor/MapView.h"
#include "engine/Button.h"
#include "engine/TextField.h"
#include "support/game/GameFixture.h"
#include "ui/LevelMenuTestSupport.h"

namespace editortest {

using menutest::levelJson;

// A map object with the given levels.
nlohmann::json mapJson(int mapId, const std::string& name, const std::vector<nlohmann::json>& levels);

// What the editor's tests share; it can be a base of a fixture of another folder's kind.
class EditorDriver {
public:
    explicit EditorDriver(engine::headless::Runtime& runtime) : runtime_(runtime) {}

    // Opens the editor as `kelotile --editor` does, on whatever content the folder holds.
    MapListScene* openEditor();
    MapListScene* editor() const;

    // Every node of type T below `root` (the running scene when null), in tree order.
    template <typename T>
    static std::vector<T*> all(engine::Node* root = nullptr);
    template <typename T>
    static T* first(engine::Node* root = nullptr) {
        const auto found = all<T>(root);
        return found.empty() ? nullptr : found.front();
    }
    // The shown button below `root` whose title is `title`, or null.
    static engine::Button* buttonTitled(engine::Node* root, const std::string& title);

    // A finger down and up on the middle of the node; the frame before lets the last changes be
    // drawn (touches go to what the last frame drew on top).
    void tap(const engine::Node* node);
    // Taps the button titled `title` below `root`; fails the test when there is none.
    void tapButton(engine::Node* root, const std::string& title);
    // Taps the field and types the text after what it holds (clear: after removing it).
    void type(engine::TextField* field, const std::string& text, bool clear = true);
    // Lets pop-ins and removals finish.
    void settle() { runtime_.step(0.8); }
    // Frames, with a little real time between, until `done` holds; false after `seconds`.
    bool pumpUntil(const std::function<bool()>& done, double seconds = 120);
    // Waits for the designer's bot check to finish.
    bool waitForBot(LevelDesignView* designer);

    // The content cache as written, or null when there is none.
    static nlohmann::json cache();
    // Writes the content cache (padded past the size below which it counts as empty).
    static void writeCache(const nlohmann::json& objects);
    // The map of the cache with this id, or null.
    static nlohmann::json cachedMap(int mapId);

private:
    engine::headless::Runtime& runtime_;
};

class EditorFixture : public GameFixture, public EditorDriver {
protected:
    EditorFixture() : EditorDriver(runtime) {}
    void SetUp() override;
    void TearDown() override;

    // The map page for map `mapId` of the open editor, opened by touching its button.
    DetailedMapView* openMap(int mapId);
    // The designer for the level with this title on the page, opened by touching it.
    LevelDesignView* openLevel(DetailedMapView* page, const std::string& title);

    std::string savedWritablePath_;
};

template <typename T>
std::vector<T*> EditorDriver::all(engine::Node* root) {
    if (!root) root = engine::Director::getInstance()->getRunningScene();
    std::vector<T*> found;
    if (!root) return found;
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (auto* typed = dynamic_cast<T*>(node)) found.push_back(typed);
        for (engine::Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return found;
}

}  // namespace editortest
