#include "board/TileDetector.h"

#include <cmath>

#include "content/convertenum.h"

namespace {

// The figure codes, looked up once: the vocabulary's tables are string maps, far too slow to
// consult on every classification.
struct FigureCodes {
    int stick, square, longHorse, fatman, snake;
};

const FigureCodes& figureCodes() {
    static const FigureCodes codes = {
        convertenum::getMissionObjectClass(gameMissionObject::STICK),
        convertenum::getMissionObjectClass(gameMissionObject::SQUARE),
        convertenum::getMissionObjectClass(gameMissionObject::LONGHORSE),
        convertenum::getMissionObjectClass(gameMissionObject::FATMAN),
        convertenum::getMissionObjectClass(gameMissionObject::SNAKE),
    };
    return codes;
}

// Sums of four consecutive cells of a six-cell line: runs starting at 0, 1 or 2. The stick test
// looks at nothing else, so rows {0, 1, 4, 5} and {0, 2, 3, 5} (also 10) pass as well.
bool isRunOfFourSum(int sum) { return sum == 6 || sum == 10 || sum == 14; }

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
    const FigureCodes& codes = figureCodes();
    if (!isAllSameColor(cells)) return 0;
    if (isStick(cells)) return codes.stick;
    if (isSquare(cells)) return codes.square;
    const CellLine line = findThreeConsecutive(cells);
    if (line.found) {
        if (isLongHorse(cells, line)) return codes.longHorse;
        if (isFatman(cells, line)) return codes.fatman;
    }
    return isSnake(cells) ? codes.snake : 0;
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

std::vector<int> TileDetector::allSameColorLineNumbers(const int* tileClasses, std::size_t count) {
    const std::size_t side = static_cast<std::size_t>(std::sqrt(static_cast<double>(count)));
    std::vector<int> rows;
    for (std::size_t row = 0; row < side; ++row) {
        const int kind = tileClasses[row] % 100;
        std::size_t sameKind = 0;
        for (std::size_t index = row; index < side * side; index += side) {
            if (tileClasses[index] % 100 == kind) ++sameKind;
        }
        if (sameKind == side) rows.push_back(static_cast<int>(row));
    }
    return rows;
}
