#pragma once
// Shared fixtures of the tile and board-manager tests: stand-in frames under the names the tiles
// ask for, a stand-in grey program, a board laid out as the game scene lays it out, and
// delegates that record the board's reports or pace a turn as the scene does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoardFixtures.h"
#include "game/CellLayout.h"
#include "game/TileManager.h"
#include "game/TileManagerDelegate.h"
#include "game/TileNode.h"
#include "content/GameLevelDynamic.h"
#include "support/game/SceneFixture.h"

namespace tiletest {

// The scene's geometry at the 540-point design width.
constexpr board::CellLayout kLayout = board::cellLayout(540);
constexpr float kTileSize = kLayout.tileSize;  // 83.2
constexpr float kCellStep = kLayout.step;      // 86.67
// Every food picture is this big, so flights and overlays have a known size.
constexpr float kFoodWidth = 20.0f;
constexpr float kFoodHeight = 28.0f;

engine::Vec2 cellCentre(int column, int row);

// Frames "bg.png", "bg_selected.png", "effectRotten.png", "recycle.png" and every food picture,
// cut from the engine's test atlas page. Call after the runtime exists (it clears the cache).
void registerTileFrames();
// The grey and blur programs, from stand-in sources, when the asset tree has none.
void provideShaderStandIns();

// Records every report as one word and its argument ("shape 27", "ended 1"); `onReport` runs
// after each is recorded.
class RecordingDelegate : public TileManagerDelegate {
public:
    std::vector<std::string> reports;
    std::function<void(const std::string&)> onReport;

    void activeTilesChecksValues() override { record("checks"); }
    void activeTilesEndedCheckingValues(bool shapeFound) override { record("ended " + std::to_string(shapeFound)); }
    void activeTilesFailed() override { record("failed"); }
    void objectWithTileClassCollected(int tileClass) override { record("collected " + std::to_string(tileClass)); }
    void shapeCollected(int shape) override { record("shape " + std::to_string(shape)); }
    void sameColorLinesCleared() override { record("cleared"); }
    void sameColorLinesFinishedClear() override { record("finished"); }
    void tutorialObjectDrawn(int shapesDrawn) override { record("tutorial " + std::to_string(shapesDrawn)); }

    size_t count(const std::string& report) const;

protected:
    void record(const std::string& report);
};

// A table entry that lives as long as the test.
struct Table {
    std::vector<std::unique_ptr<GameLevelDynamic>> entries;
    Table(std::initializer_list<GameLevelDynamic> list);
    std::vector<GameLevelDynamic*> pointers() const;
};

// A running scene with a board layer, a board of tiles in board order and a manager reporting to
// `delegate`. The layer, like the scene's board area, is the parent of the tiles and flights.
class BoardTest : public SceneFixture {
protected:
    engine::Node* layer = nullptr;
    std::unique_ptr<TileManager> manager;
    RecordingDelegate delegate;

    void SetUp() override;
    // A new manager for `table` whose board holds `codes` (board order).
    void buildBoard(const boardtest::BoardCodes& codes, const std::vector<GameLevelDynamic*>& table);
    TileNode* tileAt(int column, int row) const { return manager->allTiles[static_cast<size_t>(board::indexOf(column, row))]; }
    // Drags over the tiles at these cells, in order.
    void touch(const std::vector<boardtest::Cell>& cells);
    // The pictures in flight (children of the layer that are not tiles).
    std::vector<engine::Sprite*> flights() const;
};

// Paces a turn as the game scene does (game/TurnPacing.h), with the steps run as actions on the
// board layer: they die with the layer, which is how the scene keeps them from reaching a
// destroyed manager.
class PacedDelegate : public RecordingDelegate {
public:
    PacedDelegate(engine::Node* layer, engine::Vec2 target) : layer(layer), target(target) {}

    void activeTilesChecksValues() override;
    void activeTilesEndedCheckingValues(bool shapeFound) override;
    void sameColorLinesCleared() override;
    void sameColorLinesFinishedClear() override;

    TileManager* manager = nullptr;
    int moveChecks = 0;  // checkMoveAvailible calls, counted before each

private:
    void setTilesActive(bool active);

    engine::Node* layer;
    engine::Vec2 target;
};

}  // namespace tiletest
