#pragma once
// The map menu's tests: the real atlases and texts on the headless runtime, content of any size
// written as the content cache, a player record opened up to a given level, and stand-in screens
// registered for PLAY and for the entrance, so the menus' ways out can be followed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "LivesWidgetsTestSupport.h"
#include "content/ContentStore.h"
#include "content/ZoFileUtils.h"
#include "engine/Shader.h"
#include "engine/UserDefaults.h"
#include "player/Player.h"
#include "services/Localization.h"
#include "storage/FileOperation.h"
#include "support/game/GameFixture.h"
#include "ui/LevelBox.h"
#include "ui/LevelDetailsView.h"
#include "ui/LevelMenuScene.h"
#include "ui/Navigation.h"

namespace menutest {

// Stands in for the game scene and the entrance: records what each was built for.
struct FakeScreens {
    static inline std::vector<GameLevel*> gameLevels;
    static inline std::vector<bool> entranceFacebookFlags;
    static inline engine::Scene* lastBuilt = nullptr;

    static engine::Scene* game(GameLevel* level, bool) {
        gameLevels.push_back(level);
        return lastBuilt = engine::Scene::create();
    }
    static engine::Scene* entrance(bool facebookLoggedIn) {
        entranceFacebookFlags.push_back(facebookLoggedIn);
        return lastBuilt = engine::Scene::create();
    }
    static void install() {
        gameLevels.clear();
        entranceFacebookFlags.clear();
        lastBuilt = nullptr;
        navigation::setGameSceneFactory(&FakeScreens::game);
        navigation::setEntranceFactory(&FakeScreens::entrance);
    }
    static void uninstall() {
        navigation::setGameSceneFactory(nullptr);
        navigation::setEntranceFactory(nullptr);
    }
};

// A level of the written content; the mission pool repeats for levels with more missions.
inline nlohmann::json levelJson(int mapId, int levelId, int missions, bool timed) {
    static const char* kObjects[][2] = {
        {"COLLECT_OBJECT", "TOMATO"}, {"COLLECT_SHAPE", "STICK"}, {"COLLECT_SHAPE", "SNAKE"}, {"COLLECT_OBJECT", "APPLE"}};
    nlohmann::json list = nlohmann::json::array();
    for (int k = 0; k < missions; ++k) {
        list.push_back({{"missionType", kObjects[k % 4][0]}, {"missionObject", kObjects[k % 4][1]}, {"missionCount", 10 + k}});
    }
    return {{"tag", "menu test"},
            {"mapId", mapId},
            {"levelId", levelId},
            {"gameType", timed ? "TIME" : "MOVE"},
            {"gameTypeCount", timed ? 30 : 12},
            {"starPointList", {100, 200, 300}},
            {"missionList", list},
            {"dynamicObjectList",
             {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "TOMATO"}, {"probability", 50}},
              {{"dynamicObjectType", "DEFAULT"}, {"objectName", "APPLE"}, {"probability", 50}}}},
            {"staticObjectList", nlohmann::json::array()}};
}

class LevelMenuFixture : public GameFixture {
protected:
    static constexpr int kLevelsPerMap = 15;

    void SetUp() override {
        GameFixture::SetUp();
        resetPlayer(1);
        FakeScreens::install();
        // Most tests look at a menu that does not open anything by itself.
        engine::UserDefaults::getInstance().setBoolForKey("FirstPlay", false);
    }

    void TearDown() override {
        FakeScreens::uninstall();
        if (wroteContent_) {
            std::remove(cachePath().c_str());
            ContentStore::reload();
        }
        GameFixture::TearDown();
    }

    static std::string cachePath() { return FileOperation::fullPath(ZoFileUtils::kMapCacheName); }

    // Content of `levels` levels, fifteen to a map; level i in play order has missions[i % size]
    // missions and is timed when i is even. Written as the cache and read in.
    void useContent(int levels, const std::vector<int>& missions = {3, 1, 2}) {
        nlohmann::json maps = nlohmann::json::array();
        for (int i = 0; i < levels; ++i) {
            const int mapId = i / kLevelsPerMap + 1;
            if (static_cast<int>(maps.size()) < mapId) {
                maps.push_back({{"mapId", mapId}, {"mapName", "map"}, {"requiredStars", 0}, {"levelList", nlohmann::json::array()}});
            }
            maps.back()["levelList"].push_back(levelJson(mapId, i % kLevelsPerMap + 1, missions[i % missions.size()], i % 2 == 0));
        }
        // A cache this small would be taken for "no content"; the padding is only blanks.
        const std::string text = R"({"objects":)" + maps.dump() + std::string(1200, ' ') + "}";
        ASSERT_TRUE(FileOperation::writeToFile(ZoFileUtils::kMapCacheName, text, false));
        wroteContent_ = true;
        ASSERT_EQ(ContentStore::reload().size(), maps.size());
    }

    // A fresh record with the first `opened` levels in play order opened, with the given best
    // stars (0 for those not listed).
    static void resetPlayer(int opened, const std::vector<int>& stars = {}) {
        Player* player = Player::getInstance();
        player->replaceRecord(Player());
        player->edit([&](Player::Parts& parts) { openLevels(parts.gameInfo, opened, stars); });
    }

    static void openLevels(PlayerGameInfo& info, int opened, const std::vector<int>& stars) {
        for (int i = 0; i < opened; ++i) {
            const int mapId = i / kLevelsPerMap + 1;
            PlayerMapInfo* map = info.findMap(mapId);
            if (!map) map = info.mapInfoList.emplace_back(std::make_unique<PlayerMapInfo>(mapId)).get();
            const int best = i < static_cast<int>(stars.size()) ? stars[static_cast<size_t>(i)] : 0;
            map->addLevelInfo(std::make_unique<PlayerLevelInfo>(mapId, i % kLevelsPerMap + 1, best, best * 100));
        }
        info.level = opened;
        info.lives = 5;
    }

    // Builds the home screen as the other screens do and runs it; its pop-ins have finished.
    LevelMenuScene* showMenu() {
        engine::Director::getInstance()->replaceScene(LevelMenuScene::createScene());
        runtime.frame();
        menu = firstChildOf<LevelMenuScene>(engine::Director::getInstance()->getRunningScene());
        runtime.step(0.7);
        return menu;
    }

    bool tapOn(const engine::Node* node) { return runtime.tap(livestest::touchPoint(node)); }

    template <typename T>
    static std::vector<T*> childrenOf(const engine::Node* parent) {
        std::vector<T*> found;
        if (!parent) return found;
        for (engine::Node* child : parent->getChildren()) {
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        }
        return found;
    }

    // Opens the details of box `index` on a fresh menu, its pop-in finished (box 0 is map 1,
    // level 1).
    LevelDetailsView* openDetails(size_t index) {
        showMenu();
        menu->levelObjectClicked(static_cast<int>(index));
        runtime.step(0.7);
        return firstChildOf<LevelDetailsView>(menu);
    }

    template <typename T>
    static T* firstChildOf(const engine::Node* parent) {
        const auto all = childrenOf<T>(parent);
        return all.empty() ? nullptr : all.front();
    }
    // The image children showing `frame`.
    static std::vector<engine::Sprite*> imagesOf(const engine::Node* parent, const std::string& frame) {
        std::vector<engine::Sprite*> found;
        for (engine::Sprite* sprite : childrenOf<engine::Sprite>(parent)) {
            if (sprite->getImageName() == frame && !dynamic_cast<KeloButton*>(sprite)) found.push_back(sprite);
        }
        return found;
    }

    static bool blurred(const engine::Sprite* sprite) { return hasProgram(sprite, "blur.frag"); }
    static bool grey(const engine::Sprite* sprite) { return hasProgram(sprite, "gray.frag"); }
    static bool hasProgram(const engine::Sprite* sprite, const std::string& fragmentShader) {
        const auto& state = sprite->getProgramState();
        return state && state->getProgram()->getKey().find(fragmentShader) != std::string::npos;
    }
    // Positions computed in two ways agree to a hundredth of a point.
    static ::testing::AssertionResult samePlace(engine::Vec2 actual, engine::Vec2 expected) {
        if (std::abs(actual.x - expected.x) < 0.01f && std::abs(actual.y - expected.y) < 0.01f) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x << ", "
                                             << expected.y << ")";
    }
    static std::string text(const std::string& key) { return Localization::getInstance()->localize(key); }

    LevelMenuScene* menu = nullptr;

private:
    bool wroteContent_ = false;
};

}  // namespace menutest
