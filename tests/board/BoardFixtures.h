#pragma once
// Shared fixtures of the board tests: a plain tile with the two fields the detector reads, the
// five figures in every rotation and mirror image, their placements, and boards without a move.
#include <array>
#include <string>
#include <vector>

#include "board/ConsObject.h"
#include "engine/Types.h"

namespace boardtest {

constexpr int kSide = 6;
constexpr int kTiles = kSide * kSide;
using BoardCodes = std::array<int, kTiles>;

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

// One fixed orientation of a figure, with the figure's code from the vocabulary.
struct Orientation {
    std::string name;
    int code = 0;
    Figure cells;
};

// The 19 fixed orientations, derived by rotating and mirroring the five figures.
const std::vector<Orientation>& allOrientations();
// Every translation of `figure` that lies on a side x side board.
std::vector<Figure> placementsOf(const Figure& figure, int side = kSide);
// Every set of four edge-connected cells, up to translation, found by growing from one cell.
std::vector<Figure> connectedFourCellShapes();
// Shifted to the origin and sorted, so equal shapes compare equal.
Figure normalised(Figure figure);

inline int boardIndex(Cell cell) { return cell.column * kSide + cell.row; }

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
