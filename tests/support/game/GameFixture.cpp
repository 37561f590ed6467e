/*
 * Prepares a playable game for each test and offers ways to build a level, open it, set its first
 * board and drag across it. SetUp fixes the sizes, the search paths and the player's lives, and
 * registers the factory through which menus reach a game. open shows a scene and keeps its game
 * layer in game, which winOnScreen, cellInWorld and dragOverCells then use, so a game must be
 * opened before them. TearDown takes back what is shared between tests.
 */
#include "support/game/GameFixture.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/Preload.h"
#include "app/SceneStates.h"
#include "board/BoardGeometry.h"
#include "engine/FileUtils.h"
#include "game/TileNode.h"
#include "player/Player.h"
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "storage/FileOperation.h"
#include "services/Localization.h"
#include "ui/Navigation.h"
#include "widgets/AppConstants.h"

using namespace engine;

void GameFixture::SetUp() {
    SceneFixture::SetUp();
    SD_designSize = Size(540, 960);
    SD_finalDesignSize = Size(540, 960);
    FileUtils::getInstance().setSearchPaths({"res/md/", "res/"});
    pre::preloadFiles();
    Player* player = Player::getInstance();
    player->edit([&](Player::Parts& parts) { parts.gameInfo.lives = 5; });
    // What the application registers at launch: the menus' and the designer's way to a game.
    navigation::setGameSceneFactory([](GameLevel* shown, bool testPlay) {
        // The factory passes the same fixed seed each time, so a game reached through a menu
        // starts from the same seed in each run.
        return HelloWorld::createScene(shown, testPlay ? 1 : 0, GameOptions::withSeed(kSeed));
    });
}

void GameFixture::TearDown() {
    navigation::setGameSceneFactory(nullptr);
    // Results a test won wait in the writable folder, which every test of the program shares.
    scores::SeedBook::resetInstance();
    scores::ResultReports::resetInstance();
    // The result is ignored, since a file that was never written is as good as a removed one.
    std::remove(FileOperation::fullPath(scores::ResultReports::kFileName).c_str());
    Director::getInstance()->reset();
    sdk::Analytics::setInstance(nullptr);
    sdk::HostBridge::setInstance(nullptr);
    // The base class goes last, the reverse of SetUp, which begins with it.
    SceneFixture::TearDown();
}

std::unique_ptr<GameLevel> GameFixture::levelFromJson(const std::string& json) {
    // parse throws on malformed JSON, so a mistyped level ends the test here instead of giving a
    // null level.
    return std::make_unique<GameLevel>(nlohmann::json::parse(json));
}

std::unique_ptr<GameLevel> GameFixture::makeLevel(const std::string& gameType, int count, const std::string& missions,
                                                  int mapId, int levelId, const std::string& table) {
    // The three default probabilities add up to 34 + 33 + 33 = 100.
    const std::string tiles = table.empty() ? R"([{"dynamicObjectType":"DEFAULT","objectName":"TOMATO","probability":34},
        {"dynamicObjectType":"DEFAULT","objectName":"APPLE","probability":33},
        {"dynamicObjectType":"DEFAULT","objectName":"EGG","probability":33}])"
                                            : table;
    // gameType is put between quotes, but missions and table go in as they stand and must be
    // complete JSON arrays.
    return levelFromJson(R"({"dynamicObjectList":)" + tiles + R"(,"gameType":")" + gameType + R"(","gameTypeCount":)" +
                         std::to_string(count) + R"(,"levelId":)" + std::to_string(levelId) + R"(,"mapId":)" +
                         std::to_string(mapId) + R"(,"missionList":)" + missions +
                         R"(,"starPointList":[30,60,90],"staticObjectList":[],"tag":"test"})");
}

HelloWorld* GameFixture::open(GameLevel* shown, int openedFromDesigner, GameOptions options) {
    Scene* built = HelloWorld::createScene(shown, openedFromDesigner, std::move(options));
    Director::getInstance()->replaceScene(built);
    runtime.frame();
    // Cleared first, so that a scene without a game layer gives null and not the layer of an
    // earlier open.
    game = nullptr;
    for (Node* child : built->getChildren()) {
        if (auto* layer = dynamic_cast<HelloWorld*>(child)) game = layer;
    }
    return game;
}

HelloWorld* GameFixture::openWithBoard(GameLevel* shown, const std::vector<int>& firstBoard) {
    GameOptions options = GameOptions::withSeed(kSeed);
    options.firstBoard = firstBoard;
    return open(shown, 0, std::move(options));
}

bool GameFixture::winOnScreen() {
    if (scenestates::playTheBotsWin(game)) return true;
    ADD_FAILURE() << "no fresh attempt the bot wins from its seed";
    return false;
}

Vec2 GameFixture::cellInWorld(int index) const {
    // The cell must hold a tile, as the pointer is used unchecked. A tile's position is relative
    // to its parent, so the parent converts it.
    const TileNode* tile = game->tileInCell(index);
    return tile->getParent()->convertToWorldSpace(tile->getPosition());
}

void GameFixture::dragOverCells(const std::vector<int>& cells) {
    std::vector<Vec2> points;
    for (size_t i = 0; i < cells.size(); ++i) {
        const Vec2 to = cellInWorld(cells[i]);
        if (i > 0) {
            const Vec2 from = cellInWorld(cells[i - 1]);
            // Three points at the quarters go between two cells, so the finger does not jump: from
            // x = 0 to x = 80 it passes 20, 40 and 60. Two cells give 5 points, three give 9.
            for (int k = 1; k < 4; ++k) points.push_back(from + (to - from) * (static_cast<float>(k) / 4));
        }
        points.push_back(to);
    }
    runtime.drag(points);
}

std::vector<int> GameFixture::boardWithoutFigures() {
    std::vector<int> codes(board::kCells);
    for (int i = 0; i < board::kCells; ++i) {
        // Codes run from 1 to 9. One column on adds 2 and one row on adds 5, modulo 9: from code 1
        // the neighbours are 3 and 6, and the diagonal one is 8. Touching cells therefore never
        // share a code, diagonals included.
        codes[static_cast<size_t>(i)] = 1 + (board::columnOf(i) * 2 + board::rowOf(i) * 5) % 9;
    }
    return codes;
}

std::vector<int> GameFixture::boardWith(const std::vector<int>& cells, int code) {
    std::vector<int> codes = boardWithoutFigures();
    // Each cell must be below board::kCells, as the index is not checked; a repeated cell is just
    // set again.
    for (int cell : cells) codes[static_cast<size_t>(cell)] = code;
    return codes;
}
