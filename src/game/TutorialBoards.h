#pragma once
// The fifteen fixed boards of the tutorial and the cells the hand traces on each, in board
// order (board::indexOf). Every board is lettuce and meat with four tomatoes forming the
// step's figure.
#include <vector>

namespace tutorial {

constexpr int kLettuce = 12;
constexpr int kMeat = 13;
constexpr int kTomato = 24;

std::vector<std::vector<int>> boards();
std::vector<std::vector<int>> handPaths();

}  // namespace tutorial
