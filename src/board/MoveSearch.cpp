#include "board/MoveSearch.h"

#include <array>
#include <cmath>

// The search runs through six blocks of figure templates: straight lines, blocks, and then the
// L, T and S/Z figures in every 3 x 3 window. Together they cover every placement of every
// rotation and mirror image of the five figures (the tests check this against all 19 fixed
// tetrominoes). Most boards have a move and return within the first few places; a board without
// one costs a full pass of a few hundred kind comparisons.

namespace {

struct Offset {
    int dc, dr;  // column and row offset from the place
};

// The kinds of a board with at most 36 tiles, taken once: the search reads cells several hundred
// times, and the % 100 on every read would double its cost.
struct CopiedGrid {
    static constexpr int kMaxTiles = 36;
    std::array<int, kMaxTiles> kinds;
    int side;

    CopiedGrid(const int* tileClasses, int side_) : kinds(), side(side_) {
        for (int i = 0; i < side * side; ++i) kinds[i] = tileClasses[i] % 100;
    }
    int kindAt(int column, int row) const { return kinds[column * side + row]; }
};

// Larger boards, which the game never deals, are read in place.
struct InPlaceGrid {
    const int* tileClasses;
    int side;

    int kindAt(int column, int row) const { return tileClasses[column * side + row] % 100; }
};

template <class Grid>
int kindAt(const Grid& grid, int column, int row, Offset offset) {
    return grid.kindAt(column + offset.dc, row + offset.dr);
}

using FourCells = std::array<Offset, 4>;

// A line of three and the cells any one of which completes it into the figure.
struct LineAndFourth {
    std::array<Offset, 3> line;
    std::array<Offset, 4> fourth;
    int fourthCount;
};

constexpr FourCells kUprightLine = {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}};
constexpr FourCells kLyingLine = {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}};
constexpr FourCells kBlock = {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};

// L figures: the fourth cell beside an end of the line, on either side.
constexpr std::array<LineAndFourth, 6> kLFigures = {{
    {{{{0, 0}, {0, 1}, {0, 2}}}, {{{1, 2}, {1, 0}}}, 2},
    {{{{1, 0}, {1, 1}, {1, 2}}}, {{{2, 0}, {0, 0}, {0, 2}, {2, 2}}}, 4},
    {{{{2, 0}, {2, 1}, {2, 2}}}, {{{1, 2}, {1, 0}}}, 2},
    {{{{0, 0}, {1, 0}, {2, 0}}}, {{{2, 1}, {0, 1}}}, 2},
    {{{{0, 1}, {1, 1}, {2, 1}}}, {{{0, 2}, {0, 0}, {2, 0}, {2, 2}}}, 4},
    {{{{0, 2}, {1, 2}, {2, 2}}}, {{{2, 1}, {0, 1}}}, 2},
}};

// T figures: the fourth cell beside the middle of the line.
constexpr std::array<LineAndFourth, 6> kTFigures = {{
    {{{{0, 0}, {0, 1}, {0, 2}}}, {{{1, 1}}}, 1},
    {{{{1, 0}, {1, 1}, {1, 2}}}, {{{0, 1}, {2, 1}}}, 2},
    {{{{2, 0}, {2, 1}, {2, 2}}}, {{{1, 1}}}, 1},
    {{{{0, 0}, {1, 0}, {2, 0}}}, {{{1, 1}}}, 1},
    {{{{0, 1}, {1, 1}, {2, 1}}}, {{{1, 0}, {1, 2}}}, 2},
    {{{{0, 2}, {1, 2}, {2, 2}}}, {{{1, 1}}}, 1},
}};

// S and Z figures: each orientation in both of its places inside a 3 x 3 window.
constexpr std::array<FourCells, 8> kSnakes = {{
    {{{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
    {{{1, 0}, {1, 1}, {2, 1}, {2, 2}}},
    {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
    {{{0, 1}, {1, 1}, {1, 2}, {2, 2}}},
    {{{0, 1}, {1, 1}, {1, 0}, {0, 2}}},
    {{{0, 2}, {1, 2}, {1, 1}, {2, 1}}},
    {{{0, 1}, {1, 1}, {1, 0}, {2, 0}}},
    {{{2, 0}, {2, 1}, {1, 1}, {1, 2}}},
}};

// All four cells hold the kind of the first.
template <class Grid>
bool figureAt(const Grid& grid, int column, int row, const FourCells& cells) {
    const int kind = kindAt(grid, column, row, cells[0]);
    for (int i = 1; i < 4; ++i) {
        if (kindAt(grid, column, row, cells[i]) != kind) return false;
    }
    return true;
}

template <class Grid>
bool figureAt(const Grid& grid, int column, int row, const LineAndFourth& figure) {
    const int kind = kindAt(grid, column, row, figure.line[0]);
    if (kindAt(grid, column, row, figure.line[1]) != kind) return false;
    if (kindAt(grid, column, row, figure.line[2]) != kind) return false;
    for (int i = 0; i < figure.fourthCount; ++i) {
        if (kindAt(grid, column, row, figure.fourth[i]) == kind) return true;
    }
    return false;
}

// Tries `found(column, row)` at every place where a width x height template fits, columns
// outside and rows inside.
template <class Grid, class Found>
bool anyPlace(const Grid& grid, int width, int height, Found found) {
    for (int column = 0; column + width <= grid.side; ++column) {
        for (int row = 0; row + height <= grid.side; ++row) {
            if (found(column, row)) return true;
        }
    }
    return false;
}

template <class Grid, class Figures>
bool anyInWindow(const Grid& grid, const Figures& figures) {
    return anyPlace(grid, 3, 3, [&](int column, int row) {
        for (const auto& figure : figures) {
            if (figureAt(grid, column, row, figure)) return true;
        }
        return false;
    });
}

template <class Grid>
bool anyAt(const Grid& grid, const FourCells& cells, int width, int height) {
    return anyPlace(grid, width, height,
                    [&](int column, int row) { return figureAt(grid, column, row, cells); });
}

template <class Grid>
bool anyFigure(const Grid& grid) {
    return anyAt(grid, kUprightLine, 1, 4) || anyAt(grid, kLyingLine, 4, 1) ||
           anyAt(grid, kBlock, 2, 2) || anyInWindow(grid, kLFigures) ||
           anyInWindow(grid, kTFigures) || anyInWindow(grid, kSnakes);
}

}  // namespace

bool MoveSearch::isMoveAvailable(const int* tileClasses, std::size_t count) {
    const int side = static_cast<int>(std::sqrt(static_cast<double>(count)));
    if (side * side <= CopiedGrid::kMaxTiles) return anyFigure(CopiedGrid(tileClasses, side));
    return anyFigure(InPlaceGrid{tileClasses, side});
}
