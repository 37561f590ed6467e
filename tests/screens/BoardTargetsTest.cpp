// The board's cells as touch targets on every window shape. A move is a finger drawn across the
// board, not a tap on one cell, so the cells are one surface with no room between them: each must
// be at least 48 dp a side (accessibility/TouchTargets.h) at the shape's density. On phones the
// board and the menu bar's toggle lie in the lower two thirds of the screen, where a thumb of the
// hand that holds the phone reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "accessibility/TouchTargets.h"
#include "game/HelloWorld.h"
#include "game/TileNode.h"
#include "screens/ScreenMatrix.h"
#include "ui/BottomBar.h"
#include "widgets/ScreenSpace.h"

namespace {
using namespace engine;
using screentest::ScreenMatrixTest;

class BoardTargets : public ScreenMatrixTest {};

void collectTiles(const Node* node, std::vector<const TileNode*>& found) {
    for (const Node* child : node->getChildren()) {
        if (auto* tile = dynamic_cast<const TileNode*>(child)) found.push_back(tile);
        collectTiles(child, found);
    }
}

TEST_P(BoardTargets, EveryCellIsAFingersWidth) {
    HelloWorld* scene = playLevel("MOVE", 20);
    std::vector<const TileNode*> tiles;
    collectTiles(scene, tiles);
    ASSERT_EQ(tiles.size(), 36u);
    const float dpPerPoint = Director::getInstance()->getView()->getScaleX() / GetParam().density;
    // The cell a finger is in: from one cell centre half way to the next.
    const Rect a = screenspace::worldBox(tiles[0]);
    float step = 1e9f;
    for (const TileNode* other : tiles) {
        const Rect b = screenspace::worldBox(other);
        const float dx = std::abs(b.getMidX() - a.getMidX());
        if (dx > 1 && dx < step) step = dx;
    }
    const float cellDp = step * dpPerPoint;
    std::printf("[touch targets] %-18s board cell %5.1f dp\n", GetParam().name, static_cast<double>(cellDp));
    EXPECT_GE(cellDp, accessibility::kMinTargetDp - 0.05f);

    if (std::string(GetParam().name).rfind("phone", 0) != 0) return;
    const Rect visible = screenspace::visibleRect();
    const float reach = visible.getMinY() + visible.size.height * 2.0f / 3.0f;
    float highest = 0;
    for (const TileNode* tile : tiles) highest = std::max(highest, screenspace::worldBox(tile).getMaxY());
    const float toggle = scene->bottomBar->barButtons.empty() ? 0 : screenspace::worldBox(scene->bottomBar).getMaxY();
    std::printf("[reach] %-18s board top at %.0f%% of the screen's height, menu bar at %.0f%%\n", GetParam().name,
                static_cast<double>((highest - visible.getMinY()) / visible.size.height * 100),
                static_cast<double>((toggle - visible.getMinY()) / visible.size.height * 100));
    EXPECT_LE(highest, reach);
    EXPECT_LE(toggle, reach);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoardTargets, ::testing::ValuesIn(kScreenShapes), screentest::shapeName);

}  // namespace
