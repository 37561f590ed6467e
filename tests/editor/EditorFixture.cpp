/*
 * Plays the editor's user on the headless runtime: it searches the scene tree for a node, touches
 * the middle of its box and runs frames until the result is on screen. The cache functions go
 * straight to the content file, so a test can set up content before openEditor and check what a
 * save wrote. That file lies in the folder SetUp makes for the test. openMap needs the editor
 * open, and openLevel needs the page that openMap returned.
 */
#include "EditorFixture.h"

#include <filesystem>

#include "content/ZoFileUtils.h"
#include "engine/FileUtils.h"
#include "storage/FileOperation.h"
#include "widgets/ScreenSpace.h"

namespace editortest {
using namespace engine;

nlohmann::json mapJson(int mapId, const std::string& name, const std::vector<nlohmann::json>& levels) {
    return {{"mapId", mapId}, {"mapName", name}, {"requiredStars", 0}, {"levelList", levels}};
}

MapListScene* EditorDriver::openEditor() {
    Director::getInstance()->replaceScene(MapListScene::createScene());
    runtime_.frame();
    settle();
    return editor();
}

MapListScene* EditorDriver::editor() const { return first<MapListScene>(); }

Button* EditorDriver::buttonTitled(Node* root, const std::string& title) {
    for (Button* button : all<Button>(root)) {
        if (button->isVisible() && button->getTitleText() == title) return button;
    }
    return nullptr;
}

void EditorDriver::tap(const Node* node) {
    runtime_.frame();
    // Taken after the frame, so a node moved by the last change is touched where it now stands.
    const Rect box = screenspace::worldBox(node);
    runtime_.tap({box.getMidX(), box.getMidY()});
    runtime_.frame();
}

void EditorDriver::tapButton(Node* root, const std::string& title) {
    Button* button = buttonTitled(root, title);
    if (!button) {
        std::string titles;
        // Hidden buttons are listed too, so the wanted title can appear here although buttonTitled
        // passed over it. FAIL leaves only this function; the caller carries on.
        for (Button* shown : all<Button>(root)) titles += " [" + shown->getTitleText() + "]";
        FAIL() << "no button \"" << title << "\" among" << titles;
    }
    tap(button);
}

void EditorDriver::type(TextField* field, const std::string& text, bool clear) {
    tap(field);
    ASSERT_TRUE(field->hasFocus());
    // The count is fixed before the first press: a field holding "200" gets three backspaces.
    for (size_t n = clear ? field->getString().size() : 0; n > 0; --n) runtime_.pressKey(KeyCode::KEY_BACKSPACE);
    runtime_.typeText(text);
    runtime_.frame();
}

bool EditorDriver::pumpUntil(const std::function<bool()>& done, double seconds) {
    // Real time, not game time, because the bot check runs outside the frames. A condition that
    // already holds returns true without a frame.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        runtime_.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool EditorDriver::waitForBot(LevelDesignView* designer) {
    return pumpUntil([designer] { return designer->botCheck == nullptr; });
}

nlohmann::json EditorDriver::cache() {
    const std::string text = FileOperation::readFromFile(ZoFileUtils::kMapCacheName, false);
    // Malformed text gives a discarded value instead of an exception; cachedMap turns that into
    // null through its is_object check.
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
}

void EditorDriver::writeCache(const nlohmann::json& objects) {
    // The padding sits between the array and the closing brace, where JSON ignores spaces: an
    // empty array gives 1214 bytes that still parse.
    const std::string text = R"({"objects":)" + objects.dump() + std::string(1200, ' ') + "}";
    ASSERT_TRUE(FileOperation::writeToFile(ZoFileUtils::kMapCacheName, text, false));
}

nlohmann::json EditorDriver::cachedMap(int mapId) {
    const nlohmann::json content = cache();
    if (!content.is_object() || !content.contains("objects")) return nullptr;
    for (const nlohmann::json& map : content["objects"]) {
        if (map.value("mapId", -1) == mapId) return map;
    }
    return nullptr;
}

void EditorFixture::SetUp() {
    GameFixture::SetUp();
    auto& files = FileUtils::getInstance();
    savedWritablePath_ = files.getWritablePath();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string dir = savedWritablePath_ + "editor-" + test->test_suite_name() + "-" + test->name() + "/";
    // Content left by an earlier run of the same test would otherwise be opened as its own.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    files.setWritablePath(dir);
    BotCheck::Settings& bot = BotCheck::settings();
    bot.games = 12;
    bot.threads = 2;
}

void EditorFixture::TearDown() {
    GameFixture::TearDown();
    BotCheck::settings() = BotCheck::Settings();
    FileUtils::getInstance().setWritablePath(savedWritablePath_);
}

DetailedMapView* EditorFixture::openMap(int mapId) {
    MapListScene* scene = editor();
    // Ending the prefix after "name: " keeps map 1 from matching "id: 12 name: ".
    const std::string title = "id: " + std::to_string(mapId) + " name: ";
    for (Button* button : scene->mapListView->mapButtons) {
        if (button->getTitleText().rfind(title, 0) == 0) {
            tap(button);
            settle();
            return first<DetailedMapView>(scene);
        }
    }
    ADD_FAILURE() << "no button for map " << mapId;
    return nullptr;
}

LevelDesignView* EditorFixture::openLevel(DetailedMapView* page, const std::string& title) {
    tapButton(page->scrollView, title);
    settle();
    return first<LevelDesignView>(page);
}

}  // namespace editortest
