#pragma once
// The board's shape and its order: the one place that knows the board is six cells square.
//
// Board order lists the cells column by column from the left, each column from the bottom row
// up: index = column x kSide + row. A tile's gridPosition is (column, row).
//
// Depends on nothing: the level model, the bot and the server read boards without the engine.
// Where the cells are drawn is the view's (game/CellLayout.h).

namespace board {

constexpr int kSide = 6;
constexpr int kCells = kSide * kSide;

constexpr int indexOf(int column, int row) { return column * kSide + row; }
constexpr int columnOf(int index) { return index / kSide; }
constexpr int rowOf(int index) { return index % kSide; }
constexpr bool isOnBoard(int column, int row) { return column >= 0 && column < kSide && row >= 0 && row < kSide; }

}  // namespace board
