// The level editor's Sync against the real server: an author's level and map reach a second
// player at their next launch, and a player who is not an author changes nothing and is told why.
#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "content/ZoFileUtils.h"
#include "editor/EditorFixture.h"
#include "engine/Settings.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "storage/FileOperation.h"

namespace {
using onlinetest::OnlineFixture;

class EditorUpload : public OnlineFixture, public editortest::EditorDriver {
protected:
    EditorUpload() : EditorDriver(runtime) {}
    using OnlineFixture::pumpUntil;

    void SetUp() override {
        OnlineFixture::SetUp();
        BotCheck::settings().games = 3;
    }
    void TearDown() override {
        BotCheck::settings() = BotCheck::Settings();
        OnlineFixture::TearDown();
    }

    static std::string deviceId() { return engine::Settings::getInstance().getString(sdk::backend::kDeviceIdSetting); }
    static bool contentCached() { return !FileOperation::readFromFile(ZoFileUtils::kMapCacheName, false).empty(); }
    long long contentVersion() { return storedNumber(database(), "SELECT version FROM content_version", {}).value_or(-1); }
    nlohmann::json storedMap(int mapId) {
        const auto text = storedText(database(), "SELECT map_json FROM content_maps WHERE map_id = ?", {std::to_string(mapId)});
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // Makes this test's device one of the server's authors.
    void makeAuthor() {
        server->stop();
        server->settings()["authors"] = {deviceId()};
        ASSERT_TRUE(restartServer());
    }
    // Launches as `kelotile --editor` does: the game's launch, then the editor in place of its
    // first scene, which signs this device in by itself.
    void launchEditor(const std::string& dataDir) {
        launch(dataDir);
        openEditor();
    }
    // Level 2 of map 1 in the designer, from the editor's map list.
    LevelDesignView* designFirstMapsSecondLevel(DetailedMapView*& page) {
        MapListScene* scene = editor();
        if (!scene) return nullptr;
        for (engine::Button* button : scene->mapListView->mapButtons) {
            if (button->getTitleText().rfind("id: 1 name: ", 0) == 0) tap(button);
        }
        settle();
        page = first<DetailedMapView>(scene);
        if (!page) return nullptr;
        const std::string title = "id: 2 name: " + page->map->findLevel(2)->tag;
        tapButton(page->scrollView, title);
        settle();
        return first<LevelDesignView>(page);
    }
    // Waits for the answer to a Sync (the bot's games first), and gives what it said.
    std::string syncAnswer(engine::Label* message) {
        pumpUntil(
            [message] {
                const std::string& said = message->getString();
                return said.rfind("Sync succeeded", 0) == 0 || said.rfind("Sync failed", 0) == 0;
            },
            120);
        return message->getString();
    }
};

TEST_F(EditorUpload, AnAuthorsLevelAndMapReachASecondPlayerAtTheirNextLaunch) {
    makeAuthor();
    launchEditor(freshDir("author"));
    ASSERT_NE(editor(), nullptr);
    ASSERT_TRUE(pumpUntil([this] { return editor()->statusLabel->getString() == "server: signed in (device " + deviceId() + ")"; }))
        << editor()->statusLabel->getString();
    const long long before = contentVersion();

    DetailedMapView* page = nullptr;
    LevelDesignView* designer = designFirstMapsSecondLevel(page);
    ASSERT_NE(designer, nullptr);
    type(designer->textFields[0], "123");
    type(designer->textFields[3], "uploaded by an author");
    tapButton(designer, "Sync");
    EXPECT_EQ(syncAnswer(designer->messageLabel), "Sync succeeded");
    EXPECT_EQ(contentVersion(), before + 1) << "the server raised the content version";
    EXPECT_EQ(storedMap(1)["levelList"][1]["tag"], "uploaded by an author");

    // The map too, with the level saved into it and renamed through its page.
    tapButton(designer, "SAVE");
    EXPECT_EQ(designer->botCheck, nullptr) << "the level's verdict is known";
    tapButton(designer, "DISCARD");
    settle();
    tap(page->idButton);
    settle();
    MapView* dialog = first<MapView>(page);
    ASSERT_NE(dialog, nullptr);
    type(dialog->textFields[1], "Renamed Orchard");
    tapButton(dialog, "Save");
    settle();
    tapButton(page, "Sync");
    EXPECT_EQ(syncAnswer(page->messageLabel), "Sync succeeded");
    EXPECT_EQ(contentVersion(), before + 2);
    EXPECT_EQ(storedMap(1)["mapName"], "Renamed Orchard");

    // Another player's next launch brings both down.
    engine::Settings::getInstance().set(sdk::backend::kDeviceIdSetting, std::string("device-another-player"));
    ASSERT_TRUE(launchToEntrance(freshDir("player")));
    ASSERT_TRUE(pumpUntil(contentCached));
    const MapCatalogue content = ZoFileUtils::readMapFromFile();
    const GameMap* map = content.findMap(1);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->mapName, "Renamed Orchard");
    const GameLevel* level = map->findLevel(2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->tag, "uploaded by an author");
    EXPECT_EQ(level->starPointList.front(), 123);
}

TEST_F(EditorUpload, ANonAuthorsUploadChangesNothingAndSaysWhy) {
    // Over a game signed in by its own splash this time.
    ASSERT_TRUE(launchToEntrance(freshDir("player")));
    ASSERT_TRUE(pumpUntil(contentCached));
    openEditor();
    const long long version = contentVersion();
    const nlohmann::json map = storedMap(1);
    ASSERT_FALSE(map.is_null());

    DetailedMapView* page = nullptr;
    LevelDesignView* designer = designFirstMapsSecondLevel(page);
    ASSERT_NE(designer, nullptr);
    type(designer->textFields[3], "not an author's");
    tapButton(designer, "Sync");
    EXPECT_EQ(syncAnswer(designer->messageLabel), "Sync failed\nthis device is not one of the server's authors");
    EXPECT_EQ(contentVersion(), version);
    EXPECT_EQ(storedMap(1), map);
}

}  // namespace
