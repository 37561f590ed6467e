#include "autoplay/BoardBot.h"

#include <algorithm>
#include <cstdlib>

#include "board/Figures.h"
#include "board/TileDetector.h"
#include "content/TileCode.h"

namespace bot {
namespace {
bool adjacent(int a, int b) {
    const int dc = std::abs(board::columnOf(a) - board::columnOf(b)), dr = std::abs(board::rowOf(a) - board::rowOf(b));
    return dc + dr == 1;
}

// A depth-first walk over the four cells, stepping back through visited cells when a branch
// ends, so the finger never leaves the figure.
void walkFrom(int cell, const std::array<int, 4>& cells, std::vector<int>& visited, std::vector<int>& walk) {
    visited.push_back(cell);
    walk.push_back(cell);
    for (int next : cells) {
        if (std::find(visited.begin(), visited.end(), next) != visited.end() || !adjacent(cell, next)) continue;
        walkFrom(next, cells, visited, walk);
        if (visited.size() < 4) walk.push_back(cell);
    }
}

std::vector<int> walkOver(const std::array<int, 4>& cells) {
    // Start at an end of the figure (a cell with one neighbour) so the walk needs no step back
    // when the figure is a path.
    int start = cells[0];
    for (int c : cells) {
        const auto neighbours = std::count_if(cells.begin(), cells.end(), [c](int o) { return adjacent(c, o); });
        if (neighbours == 1) {
            start = c;
            break;
        }
    }
    std::vector<int> visited, walk;
    walkFrom(start, cells, visited, walk);
    return walk;
}

int codeAt(const board::Grid& grid, int index) { return grid.codes[static_cast<size_t>(index)]; }

int figureOf(const std::array<int, 4>& cells, const board::Grid& grid) {
    ShapeCells shapeCells;
    for (size_t i = 0; i < 4; ++i) {
        const int index = cells[i];
        shapeCells[i] = {static_cast<float>(board::columnOf(index)), static_cast<float>(board::rowOf(index)),
                         tilecode::kind(codeAt(grid, index))};
    }
    return TileDetector::checkTetrisObjects(shapeCells);
}

int remainingOf(const std::vector<Want>& wants, int code) {
    for (const Want& want : wants) {
        if (want.code == code) return want.remaining;
    }
    return 0;
}
}  // namespace

std::vector<Move> allMoves(const board::Grid& grid) {
    std::vector<Move> moves;
    board::forEachPlacement([&](const board::Figure& figure, int column, int row) {
        Move move;
        for (size_t i = 0; i < 4; ++i) {
            move.cells[i] = board::indexOf(column + figure.cells[i].column, row + figure.cells[i].row);
        }
        const int kind = tilecode::kind(codeAt(grid, move.cells[0]));
        for (int index : move.cells) {
            if (grid.locked[static_cast<size_t>(index)] || tilecode::kind(codeAt(grid, index)) != kind) return false;
        }
        move.walk = walkOver(move.cells);
        // The detector reads the cells in touch order: the order the walk first meets them.
        std::array<int, 4> touchOrder{};
        size_t n = 0;
        for (int index : move.walk) {
            if (std::find(touchOrder.begin(), touchOrder.begin() + n, index) == touchOrder.begin() + n) touchOrder[n++] = index;
        }
        move.figure = figureOf(touchOrder, grid);
        if (move.figure != 0) moves.push_back(move);
        return false;
    });
    return moves;
}

std::vector<Move> rankMoves(const board::Grid& grid, const Goals& goals, unsigned salt) {
    std::vector<Move> moves = allMoves(grid);
    unsigned mix = salt * 2654435761u + 1;
    for (Move& move : moves) {
        int score = 0;
        for (int index : move.cells) {
            const int code = codeAt(grid, index);
            if (tilecode::isRotten(code)) continue;  // counts for nothing
            score += 3 + 20 * std::min(1, remainingOf(goals.foods, tilecode::kind(code)));
        }
        score += 60 * std::min(1, remainingOf(goals.figures, move.figure));
        // Lower cells first: removing them makes the columns above fall, which often chains.
        for (int index : move.cells) score += (board::kSide - board::rowOf(index)) / 3;
        mix = mix * 1103515245u + 12345u;
        move.score = score * 16 + static_cast<int>((mix >> 16) % 16);
    }
    // Stable: among equal scores the first found stays first, as max_element picked it before.
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.score > b.score; });
    return moves;
}

std::optional<Move> chooseMove(const board::Grid& grid, const Goals& goals, unsigned salt) {
    std::vector<Move> moves = rankMoves(grid, goals, salt);
    if (moves.empty()) return std::nullopt;
    return moves.front();
}

}  // namespace bot
