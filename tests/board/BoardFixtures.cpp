/*
 * Builds the shapes, boards and tile lists that the board tests feed to the code under test. A
 * table figure becomes cells through cellsOf, placementsOf slides it over the board, and
 * touchOrders with Selection turn a placement into tiles in a chosen touch order. orientationsOf
 * and connectedFourCellShapes derive shapes without consulting the table; both pass their results
 * through normalised so that sets can merge equal shapes.
 */
#include "BoardFixtures.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace boardtest {

namespace {

// A quarter turn about the origin: (1,0) becomes (0,-1). Coordinates may turn negative, so
// orientationsOf normalises before it compares.
Cell rotated(Cell cell) { return {cell.row, -cell.column}; }
Cell mirrored(Cell cell) { return {-cell.column, cell.row}; }

}  // namespace

Figure normalised(Figure figure) {
    // The two minima may come from different cells: the S (0,1) (1,1) (1,0) (2,0) has its lowest
    // column and its lowest row in no common cell.
    int minColumn = figure[0].column;
    int minRow = figure[0].row;
    for (const Cell& cell : figure) {
        minColumn = std::min(minColumn, cell.column);
        minRow = std::min(minRow, cell.row);
    }
    for (Cell& cell : figure) cell = {cell.column - minColumn, cell.row - minRow};
    std::sort(figure.begin(), figure.end());
    return figure;
}

Figure cellsOf(const board::Figure& figure) {
    Figure cells;
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = {figure.cells[i].column, figure.cells[i].row};
    return cells;
}

std::vector<Figure> orientationsOf(const Figure& base) {
    std::set<Figure> found;
    for (bool mirror : {false, true}) {
        Figure figure = base;
        if (mirror) {
            for (Cell& cell : figure) cell = mirrored(cell);
        }
        for (int turn = 0; turn < 4; ++turn) {
            // A symmetric figure repeats itself and the set drops the repeats: a square leaves one
            // entry, a straight line two.
            found.insert(normalised(figure));
            for (Cell& cell : figure) cell = rotated(cell);
        }
    }
    return {found.begin(), found.end()};
}

std::vector<Figure> placementsOf(const Figure& figure) {
    std::vector<Figure> placements;
    // Offsets start at 0, so the figure must already touch both axes or placements are missed. An
    // upright line of four fits 6 columns and 3 starting rows, giving 18 placements.
    for (int column = 0; column < board::kSide; ++column) {
        for (int row = 0; row < board::kSide; ++row) {
            Figure placed = figure;
            bool inside = true;
            for (Cell& cell : placed) {
                cell = {cell.column + column, cell.row + row};
                inside = inside && board::isOnBoard(cell.column, cell.row);
            }
            if (inside) placements.push_back(placed);
        }
    }
    return placements;
}

std::vector<Figure> connectedFourCellShapes() {
    std::set<std::vector<Cell>> grown = {{{0, 0}}};
    for (int size = 1; size < 4; ++size) {
        std::set<std::vector<Cell>> next;
        for (const std::vector<Cell>& shape : grown) {
            for (const Cell& cell : shape) {
                for (const Cell step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                    const Cell neighbour{cell.column + step.column, cell.row + step.row};
                    if (std::find(shape.begin(), shape.end(), neighbour) != shape.end()) continue;
                    std::vector<Cell> bigger = shape;
                    bigger.push_back(neighbour);
                    // Sorting lets the set merge one group of cells reached in different growth
                    // orders.
                    std::sort(bigger.begin(), bigger.end());
                    next.insert(bigger);
                }
            }
        }
        grown = next;
    }
    std::set<Figure> shapes;
    for (const std::vector<Cell>& shape : grown) {
        shapes.insert(normalised({shape[0], shape[1], shape[2], shape[3]}));
    }
    return {shapes.begin(), shapes.end()};
}

BoardCodes boardWithoutMove() {
    BoardCodes codes{};
    for (int column = 0; column < board::kSide; ++column) {
        for (int row = 0; row < board::kSide; ++row) {
            // A step right changes the sum by 1 and a step up by 3, neither a multiple of 9, so
            // edge neighbours differ: (0,0) is 1, (1,0) is 2, (0,1) is 4.
            codes[boardIndex({column, row})] = 1 + (column + 3 * row) % 9;
        }
    }
    return codes;
}

Selection::Selection(const std::vector<Cell>& cells, const std::vector<int>& codes) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const engine::Vec2 position(static_cast<float>(cells[i].column),
                                    static_cast<float>(cells[i].row));
        // A short code list repeats, so {7} gives every tile code 7; it must not be empty when
        // there are cells.
        storage.push_back({position, codes[i % codes.size()]});
    }
    // Addresses are taken only once storage is full, because a growing vector would move the
    // tiles.
    for (TestTile& tile : storage) pointers.push_back(&tile);
}

std::vector<std::vector<Cell>> touchOrders(const Figure& figure) {
    std::vector<Cell> order(figure.begin(), figure.end());
    std::sort(order.begin(), order.end());
    std::vector<std::vector<Cell>> orders;
    do {
        orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    return orders;
}

std::string describe(const std::vector<Cell>& cells) {
    std::string text;
    for (const Cell& cell : cells) {
        text += "(" + std::to_string(cell.column) + "," + std::to_string(cell.row) + ")";
    }
    return text;
}

std::string caseName(std::string what) {
    for (char& ch : what) {
        // The cast matters: isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return what;
}

}  // namespace boardtest
