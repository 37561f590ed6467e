#pragma once
// Where the game scene draws the board's cells, and the cell as a tile node keeps it: the view's
// side of board/BoardGeometry.h.
#include "board/BoardGeometry.h"
#include "engine/Types.h"

namespace board {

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
