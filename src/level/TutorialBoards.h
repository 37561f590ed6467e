#pragma once
// The fifteen fixed boards of the tutorial, in board order (board::indexOf). Every board is
// lettuce and meat with four tomatoes forming the step's figure; only the tomatoes take touches.
#include <vector>

namespace tutorial {

constexpr int kLettuce = 12;
constexpr int kMeat = 13;
constexpr int kTomato = 24;

const std::vector<std::vector<int>>& boards();

}  // namespace tutorial
