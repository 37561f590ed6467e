#include "board/TileDetector.h"

namespace {

// Sums of four consecutive cells of a line across the board (6, 10 and 14 for runs starting at
// 0, 1 and 2). The stick test looks at nothing else, so rows {0, 1, 4, 5} and {0, 2, 3, 5} (also
// 10) pass as well.
bool isRunOfFourSum(int sum) {
    for (int start = 0; start + 4 <= board::kSide; ++start) {
        if (sum == start + (start + 1) + (start + 2) + (start + 3)) return true;
    }
    return false;
}

// The four three-of-four picks, each with its fourth tile, in the order they are tried, first for
// a shared column and then for a shared row. The order decides which triple a gapped selection
// is judged by, and through that some L/T answers.
constexpr std::array<std::array<int, 4>, 4> kTriplePicks = {{
    {{0, 1, 2, 3}},
    {{0, 1, 3, 2}},
    {{1, 2, 3, 0}},
    {{0, 2, 3, 1}},
}};

float lineAxis(const ShapeCell& cell, bool horizontal) { return horizontal ? cell.x : cell.y; }
float crossAxis(const ShapeCell& cell, bool horizontal) { return horizontal ? cell.y : cell.x; }

// The line tile taken as the one at `target` along the line: the first of the first two line
// tiles that lies there, otherwise the third, whether or not it lies there.
const ShapeCell& lineTileAt(const ShapeCells& cells, const CellLine& line, int target) {
    for (int i = 0; i < 2; ++i) {
        const ShapeCell& cell = cells[line.order[i]];
        if (lineAxis(cell, line.horizontal) == target) return cell;
    }
    return cells[line.order[2]];
}

// The fourth tile sits right beside `anchor`, across the line.
bool fourthBeside(const ShapeCells& cells, const CellLine& line, const ShapeCell& anchor) {
    const ShapeCell& fourth = cells[line.order[3]];
    const float cross = crossAxis(fourth, line.horizontal);
    const float anchorCross = crossAxis(anchor, line.horizontal);
    return (cross == anchorCross + 1 || cross == anchorCross - 1) &&
           lineAxis(fourth, line.horizontal) == lineAxis(anchor, line.horizontal);
}

int distinctCount(float a, float b, float c, float d) {
    int count = 1;
    if (b != a) ++count;
    if (c != a && c != b) ++count;
    if (d != a && d != b && d != c) ++count;
    return count;
}

struct Corner {
    float x, y;
};

// Lowest tile of the leftmost-and-lowest kind (A) or the rightmost-and-lowest kind (B), found by
// the running comparison the snake test is defined by: later tiles win ties.
Corner lowLeftCorner(const ShapeCells& cells) {
    Corner corner{10, 10};
    for (const ShapeCell& cell : cells) {
        if (cell.x <= corner.x && cell.y <= corner.y) corner = {cell.x, cell.y};
    }
    return corner;
}

Corner lowRightCorner(const ShapeCells& cells) {
    Corner corner{-1, 10};
    for (const ShapeCell& cell : cells) {
        if (cell.x >= corner.x && cell.y <= corner.y) corner = {cell.x, cell.y};
    }
    return corner;
}

// Every tile lies on one of the four cells `origin` + `offsets` (offsets in (dx, dy) pairs).
bool allOn(const ShapeCells& cells, Corner origin, const std::array<Corner, 4>& offsets) {
    for (const ShapeCell& cell : cells) {
        bool matched = false;
        for (const Corner& offset : offsets) {
            if (cell.x == origin.x + offset.x && cell.y == origin.y + offset.y) matched = true;
        }
        if (!matched) return false;
    }
    return true;
}

constexpr std::array<Corner, 4> kUprightFromLeft = {{{0, 0}, {0, 1}, {1, 1}, {1, 2}}};
constexpr std::array<Corner, 4> kUprightFromRight = {{{0, 0}, {0, 1}, {-1, 1}, {-1, 2}}};
constexpr std::array<Corner, 4> kLyingFromLeft = {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}};
constexpr std::array<Corner, 4> kLyingFromRight = {{{0, 0}, {-1, 0}, {-1, 1}, {-2, 1}}};

}  // namespace

int TileDetector::checkTetrisObjects(const ShapeCells& cells) {
    if (!isAllSameColor(cells)) return 0;
    if (isStick(cells)) return tilecode::kStick;
    if (isSquare(cells)) return tilecode::kSquare;
    const CellLine line = findThreeConsecutive(cells);
    if (line.found) {
        if (isLongHorse(cells, line)) return tilecode::kLongHorse;
        if (isFatman(cells, line)) return tilecode::kFatman;
    }
    return isSnake(cells) ? tilecode::kSnake : 0;
}

bool TileDetector::isAllSameColor(const ShapeCells& cells) {
    return cells[0].kind == cells[1].kind && cells[1].kind == cells[2].kind &&
           cells[2].kind == cells[3].kind;
}

bool TileDetector::isStick(const ShapeCells& cells) {
    const auto& [t0, t1, t2, t3] = cells;
    const int sumX = static_cast<int>(t0.x + t1.x + t2.x + t3.x);
    const int sumY = static_cast<int>(t0.y + t1.y + t2.y + t3.y);
    if (t0.x == t1.x && t1.x == t2.x && t2.x == t3.x && isRunOfFourSum(sumY)) return true;
    return t0.y == t1.y && t1.y == t2.y && t2.y == t3.y && isRunOfFourSum(sumX);
}

bool TileDetector::isSquare(const ShapeCells& cells) {
    int minX = static_cast<int>(cells[0].x);
    int minY = static_cast<int>(cells[0].y);
    for (const ShapeCell& cell : cells) {
        if (cell.x < minX) minX = static_cast<int>(cell.x);
        if (cell.y < minY) minY = static_cast<int>(cell.y);
    }
    int onBlock = 0;
    for (const ShapeCell& cell : cells) {
        const bool column = cell.x == minX || cell.x == minX + 1;
        const bool row = cell.y == minY || cell.y == minY + 1;
        if (column && row) ++onBlock;
    }
    return onBlock == 4;
}

CellLine TileDetector::findThreeConsecutive(const ShapeCells& cells) {
    for (const bool horizontal : {false, true}) {
        for (const auto& pick : kTriplePicks) {
            const ShapeCell& a = cells[pick[0]];
            const ShapeCell& b = cells[pick[1]];
            const ShapeCell& c = cells[pick[2]];
            const float shared = crossAxis(a, horizontal);
            if (crossAxis(b, horizontal) != shared || crossAxis(c, horizontal) != shared) continue;
            const int sum = static_cast<int>(lineAxis(a, horizontal) + lineAxis(b, horizontal) +
                                             lineAxis(c, horizontal));
            if (sum % 3 == 0) return CellLine{true, horizontal, sum, pick};
        }
    }
    return CellLine{};
}

bool TileDetector::isLongHorse(const ShapeCells& cells, const CellLine& line) {
    const int middle = line.lineSum / 3;
    return fourthBeside(cells, line, lineTileAt(cells, line, middle - 1)) ||
           fourthBeside(cells, line, lineTileAt(cells, line, middle + 1));
}

bool TileDetector::isFatman(const ShapeCells& cells, const CellLine& line) {
    return fourthBeside(cells, line, lineTileAt(cells, line, line.lineSum / 3));
}

bool TileDetector::isSnake(const ShapeCells& cells) {
    const auto& [t0, t1, t2, t3] = cells;
    const int columns = distinctCount(t0.x, t1.x, t2.x, t3.x);
    const int rows = distinctCount(t0.y, t1.y, t2.y, t3.y);
    const bool upright = columns == 2 && rows == 3;
    const bool lying = columns == 3 && rows == 2;
    if (!upright && !lying) return false;
    return allOn(cells, lowLeftCorner(cells), upright ? kUprightFromLeft : kLyingFromLeft) ||
           allOn(cells, lowRightCorner(cells), upright ? kUprightFromRight : kLyingFromRight);
}

std::vector<int> TileDetector::allSameColorLineNumbers(const board::Grid& grid) {
    std::vector<int> rows;
    for (int row = 0; row < board::kSide; ++row) {
        const int kind = grid.kindAt(0, row);
        int sameKind = 0;
        for (int column = 0; column < board::kSide; ++column) {
            if (grid.kindAt(column, row) == kind) ++sameKind;
        }
        if (sameKind == board::kSide) rows.push_back(row);
    }
    return rows;
}
