#pragma once
// Stand-ins for the tile node's tests: frames under the names the tiles ask for, a grey program,
// and the scene's cell geometry.
#include "engine/Types.h"
#include "game/CellLayout.h"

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

}  // namespace tiletest
