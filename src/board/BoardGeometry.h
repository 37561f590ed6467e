#pragma once
// The board's shape, its order and where its cells are drawn: the one place that knows the
// board is six cells square.
//
// Board order lists the cells column by column from the left, each column from the bottom row
// up: index = column x kSide + row. A tile's gridPosition is (column, row).
//
// Only engine/Types.h (plain value types) is used, so everything that reads boards as values
// (the rules, the bot, the level editor's previews) can use this without scene nodes.
#include "engine/Types.h"

namespace board {

constexpr int kSide = 6;
constexpr int kCells = kSide * kSide;

constexpr int indexOf(int column, int row) { return column * kSide + row; }
constexpr int columnOf(int index) { return index / kSide; }
constexpr int rowOf(int index) { return index % kSide; }
constexpr bool isOnBoard(int column, int row) { return column >= 0 && column < kSide && row >= 0 && row < kSide; }
// The cell as the tiles keep it in gridPosition.
constexpr engine::Vec2 gridPositionOf(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}

// Where the game scene draws the cells in a board area `width` points wide (the design width,
// 540): kSide cells between margins of 10 points, the lowest row starting 1.2 tile sizes above
// the bottom edge (the menu bar sits below it), all moved by the screen's visible origin.
struct CellLayout {
    float tileSize = 0;  // a tile's side: (width - 20) x 0.16, 83.2 at 540
    float step = 0;      // from one cell centre to the next: (width - 20) / kSide, 86.67 at 540
    float left = 0;      // where column 0's step begins
    float bottom = 0;    // where row 0's step begins

    constexpr engine::Vec2 centre(int column, int row) const {
        return {left + step * (static_cast<float>(column) + 0.5f), bottom + step * (static_cast<float>(row) + 0.5f)};
    }
    // The lower edge of the frame drawn behind the tiles.
    constexpr float frameBottom() const { return tileSize * 1.1f; }
};

constexpr CellLayout cellLayout(float width, engine::Vec2 visibleOrigin = {}) {
    constexpr float kMargin = 10;
    CellLayout layout;
    layout.tileSize = (width - 2 * kMargin) * 0.16f;
    layout.step = (width - 2 * kMargin) / static_cast<float>(kSide);
    layout.left = visibleOrigin.x + kMargin;
    layout.bottom = layout.tileSize * 1.2f + visibleOrigin.y;
    return layout;
}

}  // namespace board
