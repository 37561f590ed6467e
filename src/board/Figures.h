#pragma once
// The figures a move can make: all 19 fixed placements (every rotation and mirror image) of the
// five four-cell figures, each with its figure code. Four edge-connected cells always form one
// of them. The move search, the bot and the tests all read this one table.
//
// WARNING: the order is part of the bot's behaviour. It breaks ties between equally good moves
// by their place in its list, which follows this table, so reordering it changes the games the
// bot plays (and the measured win rates in assets/LEVEL_WIN_RATES.md). The move search and the
// shape detector do not depend on it.
#include <algorithm>
#include <array>

#include "board/BoardGeometry.h"
#include "content/TileCode.h"

namespace board {

struct FigureCell {
    int column = 0;
    int row = 0;
};

struct Figure {
    int code = 0;  // tilecode::kStick, kSquare, kLongHorse, kFatman or kSnake
    // From the lower left corner of the figure's bounding box, ascending by column, then row.
    std::array<FigureCell, 4> cells{};

    constexpr int width() const { return extent(&FigureCell::column); }
    constexpr int height() const { return extent(&FigureCell::row); }

private:
    constexpr int extent(int FigureCell::*axis) const {
        int largest = 0;
        for (const FigureCell& cell : cells) largest = std::max(largest, cell.*axis);
        return largest + 1;
    }
};

constexpr int kFigureCount = 19;

inline constexpr std::array<Figure, kFigureCount> kFigures = {{
    {tilecode::kFatman, {{{0, 0}, {1, 0}, {1, 1}, {2, 0}}}},
    {tilecode::kFatman, {{{0, 1}, {1, 0}, {1, 1}, {2, 1}}}},
    {tilecode::kStick, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
    {tilecode::kLongHorse, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}}}},
    {tilecode::kLongHorse, {{{0, 1}, {1, 1}, {2, 0}, {2, 1}}}},
    {tilecode::kLongHorse, {{{0, 0}, {0, 1}, {1, 0}, {2, 0}}}},
    {tilecode::kLongHorse, {{{0, 0}, {0, 1}, {1, 1}, {2, 1}}}},
    {tilecode::kFatman, {{{0, 0}, {0, 1}, {0, 2}, {1, 1}}}},
    {tilecode::kSquare, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}},
    {tilecode::kSnake, {{{0, 1}, {0, 2}, {1, 0}, {1, 1}}}},
    {tilecode::kSnake, {{{0, 1}, {1, 0}, {1, 1}, {2, 0}}}},
    {tilecode::kLongHorse, {{{0, 0}, {0, 1}, {0, 2}, {1, 0}}}},
    {tilecode::kSnake, {{{0, 0}, {0, 1}, {1, 1}, {1, 2}}}},
    {tilecode::kSnake, {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}}},
    {tilecode::kLongHorse, {{{0, 0}, {0, 1}, {0, 2}, {1, 2}}}},
    {tilecode::kFatman, {{{0, 1}, {1, 0}, {1, 1}, {1, 2}}}},
    {tilecode::kLongHorse, {{{0, 0}, {1, 0}, {1, 1}, {1, 2}}}},
    {tilecode::kLongHorse, {{{0, 2}, {1, 0}, {1, 1}, {1, 2}}}},
    {tilecode::kStick, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}},
}};

// Calls visit(figure, column, row) for every place on the board where the figure fits, the
// lower left corner of its box at (column, row): figures in table order, columns outside, rows
// inside. Stops at the first visit that returns true, and returns whether one did.
template <class Visit>
constexpr bool forEachPlacement(Visit visit) {
    for (const Figure& figure : kFigures) {
        for (int column = 0; column + figure.width() <= kSide; ++column) {
            for (int row = 0; row + figure.height() <= kSide; ++row) {
                if (visit(figure, column, row)) return true;
            }
        }
    }
    return false;
}

}  // namespace board
