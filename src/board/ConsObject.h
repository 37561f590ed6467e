#pragma once
// ConsObject: what TileDetector::findThreeConsecutive found in a selection of four tiles: three
// tiles of one line, then the fourth tile.
//
// The record is a template over the tile type only so the detector can be exercised on plain
// test tiles; the game uses the `ConsObject` alias over `TileNode`. A tile type needs nothing
// more than the two fields the detector reads (see TileDetector.h).
#include <vector>

class TileNode;

template <class Tile>
struct BasicConsObject {
    // Empty when no three tiles of one line were found; otherwise the three tiles of the line,
    // in the order of the try that found them, then the fourth tile.
    std::vector<Tile*> tiles;
    // False when the three share a column (x), true when they share a row (y).
    bool horizontal = false;
    // Sum of the three varying coordinates (y for a column, x for a row), truncated to int.
    // Three consecutive cells give three times the middle one; gapped ones may also be a
    // multiple of 3 (rows 0, 2, 4), which is what lets some gapped selections pass as L or T.
    int lineSum = 0;
};

using ConsObject = BasicConsObject<TileNode>;
