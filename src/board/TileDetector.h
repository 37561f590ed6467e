#pragma once
// TileDetector: which figure four selected tiles form, and which board rows hold one kind.
//
// Pure logic: no drawing, no state. Of a tile it reads only `gridPosition` (x = column from the
// left, y = row from the bottom, whole numbers as floats) and `tileClass`; kinds are compared
// (tilecode::kind), so a rotten or poisoned apple is an apple.
//
// [SECTION] Selections of tiles: the board manager's entry points. They are templates over the
//           tile type so tests and benchmarks can use plain tiles; the game calls them with
//           `std::vector<TileNode*>` and the tile type is deduced.
// [SECTION] Value core: the same tests over four ShapeCells. checkTetrisObjects runs entirely
//           here, on the stack: a classification never allocates.
// [SECTION] Rows of one kind, over a board::Grid.
//
// WARNING: the tests judge the selection in touch order and are deliberately loose: a line test
// looks only at coordinate sums, so some gapped selections (a fast drag that skipped cells) pass
// as figures, and for a few of them the answer depends on the touch order. Every four
// edge-connected cells give their figure in all 24 orders. Do not "fix" the looseness here: the
// move search (MoveSearch.h) is the place that knows only connected figures count as moves.
//
// A selection shorter than four tiles forms no figure (0 / false); beyond four, only the first four
// are read.
#include <array>
#include <cstddef>
#include <vector>

#include "board/ConsObject.h"
#include "board/Grid.h"
#include "content/TileCode.h"

// One selected tile as the detector sees it.
struct ShapeCell {
    float x = 0;   // column
    float y = 0;   // row
    int kind = 0;  // tilecode::kind of the tile class code
};
using ShapeCells = std::array<ShapeCell, 4>;

// ConsObject without the tiles: positions in a ShapeCells, the three of the line then the fourth.
struct CellLine {
    bool found = false;
    bool horizontal = false;
    int lineSum = 0;
    std::array<int, 4> order{{0, 1, 2, 3}};
};

class TileDetector {
public:
    // [SECTION] Selections of tiles

    // Figure code of the first four tiles: STICK, SQUARE, LONGHORSE, FATMAN, SNAKE, or 0.
    template <class Tile>
    static int checkTetrisObjects(const std::vector<Tile*>& tiles);
    template <class Tile>
    static bool isAllSameColor(const std::vector<Tile*>& tiles);
    template <class Tile>
    static bool isStick(const std::vector<Tile*>& tiles);
    template <class Tile>
    static bool isSquare(const std::vector<Tile*>& tiles);
    template <class Tile>
    static BasicConsObject<Tile> findThreeConsecutive(const std::vector<Tile*>& tiles);
    // False for a ConsObject without four tiles.
    template <class Tile>
    static bool isLongHorse(const BasicConsObject<Tile>& line);
    template <class Tile>
    static bool isFatman(const BasicConsObject<Tile>& line);
    template <class Tile>
    static bool isSnake(const std::vector<Tile*>& tiles);
    // Rows whose tiles all share one kind, ascending; `tiles` is the whole board in board order.
    // A list shorter than a board holds no rows.
    template <class Tile>
    static std::vector<int> allSameColorLineNumbers(const std::vector<Tile*>& tiles);

    // [SECTION] Value core

    template <class Tile>
    static ShapeCells cellsOf(const std::vector<Tile*>& tiles);

    static int checkTetrisObjects(const ShapeCells& cells);
    static bool isAllSameColor(const ShapeCells& cells);
    static bool isStick(const ShapeCells& cells);
    static bool isSquare(const ShapeCells& cells);
    static CellLine findThreeConsecutive(const ShapeCells& cells);
    static bool isLongHorse(const ShapeCells& cells, const CellLine& line);
    static bool isFatman(const ShapeCells& cells, const CellLine& line);
    static bool isSnake(const ShapeCells& cells);

    // [SECTION] Rows of one kind

    static std::vector<int> allSameColorLineNumbers(const board::Grid& grid);
};

// --- Template definitions --------------------------------------------------------------------

template <class Tile>
ShapeCells TileDetector::cellsOf(const std::vector<Tile*>& tiles) {
    ShapeCells cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = {tiles[i]->gridPosition.x, tiles[i]->gridPosition.y, tilecode::kind(tiles[i]->tileClass)};
    }
    return cells;
}

template <class Tile>
int TileDetector::checkTetrisObjects(const std::vector<Tile*>& tiles) {
    return tiles.size() < 4 ? 0 : checkTetrisObjects(cellsOf(tiles));
}

template <class Tile>
bool TileDetector::isAllSameColor(const std::vector<Tile*>& tiles) {
    return tiles.size() >= 4 && isAllSameColor(cellsOf(tiles));
}

template <class Tile>
bool TileDetector::isStick(const std::vector<Tile*>& tiles) {
    return tiles.size() >= 4 && isStick(cellsOf(tiles));
}

template <class Tile>
bool TileDetector::isSquare(const std::vector<Tile*>& tiles) {
    return tiles.size() >= 4 && isSquare(cellsOf(tiles));
}

template <class Tile>
BasicConsObject<Tile> TileDetector::findThreeConsecutive(const std::vector<Tile*>& tiles) {
    BasicConsObject<Tile> result;
    if (tiles.size() < 4) return result;
    const CellLine line = findThreeConsecutive(cellsOf(tiles));
    if (!line.found) return result;
    for (int index : line.order) result.tiles.push_back(tiles[index]);
    result.horizontal = line.horizontal;
    result.lineSum = line.lineSum;
    return result;
}

template <class Tile>
bool TileDetector::isLongHorse(const BasicConsObject<Tile>& line) {
    if (line.tiles.size() < 4) return false;
    return isLongHorse(cellsOf(line.tiles), CellLine{true, line.horizontal, line.lineSum});
}

template <class Tile>
bool TileDetector::isFatman(const BasicConsObject<Tile>& line) {
    if (line.tiles.size() < 4) return false;
    return isFatman(cellsOf(line.tiles), CellLine{true, line.horizontal, line.lineSum});
}

template <class Tile>
bool TileDetector::isSnake(const std::vector<Tile*>& tiles) {
    return tiles.size() >= 4 && isSnake(cellsOf(tiles));
}

template <class Tile>
std::vector<int> TileDetector::allSameColorLineNumbers(const std::vector<Tile*>& tiles) {
    if (tiles.size() < static_cast<std::size_t>(board::kCells)) return {};
    board::Grid grid;
    for (std::size_t i = 0; i < grid.codes.size(); ++i) grid.codes[i] = tiles[i]->tileClass;
    return allSameColorLineNumbers(grid);
}
