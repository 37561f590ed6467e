#include "autoplay/BoardBot.h"

#include <algorithm>
#include <set>

#include "board/TileDetector.h"

namespace bot {
namespace {
using Cell = std::array<int, 2>;  // column, row
using Shape = std::array<Cell, 4>;

Shape normalised(Shape shape) {
    int minC = shape[0][0], minR = shape[0][1];
    for (const Cell& c : shape) {
        minC = std::min(minC, c[0]);
        minR = std::min(minR, c[1]);
    }
    for (Cell& c : shape) c = {c[0] - minC, c[1] - minR};
    std::sort(shape.begin(), shape.end());
    return shape;
}

// The 19 fixed tetrominoes, grown from one cell.
const std::vector<Shape>& tetrominoes() {
    static const std::vector<Shape> shapes = [] {
        std::set<std::vector<Cell>> found;
        std::vector<std::vector<Cell>> frontier = {{{0, 0}}};
        for (int size = 1; size < 4; ++size) {
            std::vector<std::vector<Cell>> next;
            for (const auto& partial : frontier) {
                for (const Cell& c : partial) {
                    for (const Cell& d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
                        const Cell n = {c[0] + d[0], c[1] + d[1]};
                        if (std::find(partial.begin(), partial.end(), n) != partial.end()) continue;
                        auto grown = partial;
                        grown.push_back(n);
                        next.push_back(grown);
                    }
                }
            }
            frontier = next;
        }
        std::vector<Shape> result;
        for (const auto& cells : frontier) {
            Shape shape{cells[0], cells[1], cells[2], cells[3]};
            shape = normalised(shape);
            if (found.insert({shape.begin(), shape.end()}).second) result.push_back(shape);
        }
        return result;
    }();
    return shapes;
}

int indexOf(const Cell& c) { return c[0] * kSide + c[1]; }

bool adjacent(int a, int b) {
    const int dc = std::abs(a / kSide - b / kSide), dr = std::abs(a % kSide - b % kSide);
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

int figureOf(const std::array<int, 4>& cells, const std::array<int, kCells>& codes) {
    ShapeCells shapeCells;
    for (size_t i = 0; i < 4; ++i) {
        const int index = cells[i];
        shapeCells[i] = {static_cast<float>(index / kSide), static_cast<float>(index % kSide), codes[static_cast<size_t>(index)] % 100};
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

std::vector<Move> allMoves(const std::array<int, kCells>& codes, const std::array<bool, kCells>& touchable) {
    std::vector<Move> moves;
    for (const Shape& shape : tetrominoes()) {
        for (int dc = 0; dc < kSide; ++dc) {
            for (int dr = 0; dr < kSide; ++dr) {
                Move move;
                bool ok = true;
                for (size_t i = 0; i < 4 && ok; ++i) {
                    const Cell c = {shape[i][0] + dc, shape[i][1] + dr};
                    if (c[0] >= kSide || c[1] >= kSide) ok = false;
                    else move.cells[i] = indexOf(c);
                }
                if (!ok) continue;
                const int kind = codes[static_cast<size_t>(move.cells[0])] % 100;
                for (int index : move.cells) {
                    if (!touchable[static_cast<size_t>(index)] || codes[static_cast<size_t>(index)] % 100 != kind) ok = false;
                }
                if (!ok) continue;
                move.walk = walkOver(move.cells);
                // The detector reads the cells in touch order: the order the walk first meets them.
                std::array<int, 4> touchOrder{};
                size_t n = 0;
                for (int index : move.walk) {
                    if (std::find(touchOrder.begin(), touchOrder.begin() + n, index) == touchOrder.begin() + n) touchOrder[n++] = index;
                }
                move.figure = figureOf(touchOrder, codes);
                if (move.figure != 0) moves.push_back(move);
            }
        }
    }
    return moves;
}

std::optional<Move> chooseMove(const std::array<int, kCells>& codes, const std::array<bool, kCells>& touchable,
                               const Goals& goals, unsigned salt) {
    std::vector<Move> moves = allMoves(codes, touchable);
    if (moves.empty()) return std::nullopt;
    unsigned mix = salt * 2654435761u + 1;
    for (Move& move : moves) {
        int score = 0;
        for (int index : move.cells) {
            const int code = codes[static_cast<size_t>(index)];
            if (code / 100 == 1) continue;  // rotten: counts for nothing
            score += 3 + 20 * std::min(1, remainingOf(goals.foods, code % 100));
        }
        score += 60 * std::min(1, remainingOf(goals.figures, move.figure));
        // Lower cells first: removing them makes the columns above fall, which often chains.
        for (int index : move.cells) score += (kSide - index % kSide) / 3;
        mix = mix * 1103515245u + 12345u;
        move.score = score * 16 + static_cast<int>((mix >> 16) % 16);
    }
    return *std::max_element(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.score < b.score; });
}

}  // namespace bot
