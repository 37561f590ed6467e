#pragma once
// Shared fixtures of the board tests: a plain tile with the two fields the detector reads, the
// figures of board/Figures.h as cells, their placements, rotations and mirror images, and boards
// without a move.
#include <array>
#include <string>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/ConsObject.h"
#include "board/Figures.h"
#include "board/Grid.h"
#include "engine/Types.h"

namespace boardtest {

using BoardCodes = std::array<int, board::kCells>;

// Stands in for TileNode: the detector reads nothing else.
struct TestTile {
    engine::Vec2 gridPosition;
    int tileClass = 0;
};

using TestConsObject = BasicConsObject<TestTile>;

struct Cell {
    int column = 0;
    int row = 0;
    bool operator<(const Cell& other) const {
        return column != other.column ? column < other.column : row < other.row;
    }
    bool operator==(const Cell& other) const {
        return column == other.column && row == other.row;
    }
};
using Figure = std::array<Cell, 4>;

// A figure of the table as cells.
Figure cellsOf(const board::Figure& figure);
// The figure turned four ways and mirrored, each shifted to the origin: its fixed placements.
std::vector<Figure> orientationsOf(const Figure& figure);
// Every translation of `figure` that lies on the board.
std::vector<Figure> placementsOf(const Figure& figure);
// Every set of four edge-connected cells, up to translation, found by growing from one cell.
std::vector<Figure> connectedFourCellShapes();
// Shifted to the origin and sorted, so equal shapes compare equal.
Figure normalised(Figure figure);

inline int boardIndex(Cell cell) { return board::indexOf(cell.column, cell.row); }
inline board::Grid gridOf(const BoardCodes& codes) {
    board::Grid grid;
    grid.codes = codes;
    return grid;
}

// A board of kinds 1..9 where no two edge neighbours share a kind, so no figure exists. Apples
// (0) never appear on it, so planting apples makes exactly the figure planted.
BoardCodes boardWithoutMove();

// Tiles on `cells` with `codes`, and the touch-order list the detector takes.
class Selection {
public:
    Selection(const std::vector<Cell>& cells, const std::vector<int>& codes);
    std::vector<TestTile*>& tiles() { return pointers; }
    TestTile* tile(std::size_t i) { return &storage[i]; }

private:
    std::vector<TestTile> storage;
    std::vector<TestTile*> pointers;
};

// Every one of the 24 touch orders of four cells.
std::vector<std::vector<Cell>> touchOrders(const Figure& figure);

std::string describe(const std::vector<Cell>& cells);

// A test-case description turned into a valid parameterised test name.
std::string caseName(std::string what);

}  // namespace boardtest
