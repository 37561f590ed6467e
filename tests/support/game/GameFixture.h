#pragma once
// A game scene on the headless runtime with the real atlases, sounds and texts loaded, the
// analytics and the host recorded, and a fresh player record: for scene tests of a level.
#include <memory>
#include <string>

#include "content/GameLevel.h"
#include "engine/headless/Runtime.h"
#include "game/HelloWorld.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/host/HostBridge.h"
#include "support/game/SceneFixture.h"

class GameFixture : public SceneFixture {
protected:
    sdk::RecordingAnalytics& analytics = sdk::RecordingAnalytics::install();
    sdk::RecordingHostBridge& host = sdk::RecordingHostBridge::install();
    std::unique_ptr<GameLevel> level;
    HelloWorld* game = nullptr;

    void SetUp() override;
    void TearDown() override;

    // A level from JSON text (a GameLevel record).
    static std::unique_ptr<GameLevel> levelFromJson(const std::string& json);
    // A MOVE or TIME level of map 2 with the given missions (JSON array text), tiles from the
    // given table (JSON array text, or a default of three foods).
    static std::unique_ptr<GameLevel> makeLevel(const std::string& gameType, int count, const std::string& missions,
                                                int mapId = 2, int levelId = 3, const std::string& table = "");
    // The seed every test deals from, whatever ran before it.
    static constexpr std::uint64_t kSeed = 20261222;

    // Builds the scene for `level`, runs it, and steps one frame.
    HelloWorld* open(GameLevel* shown, int openedFromDesigner = 0, GameOptions options = GameOptions::withSeed(kSeed));
    // The same, dealing `firstBoard` (board order) instead of drawing it.
    HelloWorld* openWithBoard(GameLevel* shown, const std::vector<int>& firstBoard);
    // Plays the open attempt to a win with the bot's moves from its start, as a player would on
    // the screen; the frames after bring its closing count-down and success page. False (the
    // test fails) when the bot does not win from the attempt's seed.
    bool winOnScreen();
    // Drags a real finger over board cells (board indices, each next to the one before).
    void dragOverCells(const std::vector<int>& cells);
    engine::Vec2 cellInWorld(int index) const;
    // Codes of a board with no figure and no row of one kind: kinds 1..9, no two edge neighbours
    // alike.
    static std::vector<int> boardWithoutFigures();
    // That board with `code` in `cells`.
    static std::vector<int> boardWith(const std::vector<int>& cells, int code);
};
