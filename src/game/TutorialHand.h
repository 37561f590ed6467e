#pragma once
// The cells the tutorial's pointing hand traces on each of the fifteen lesson boards
// (level/TutorialBoards.h), in board order (board::indexOf): a path over the step's tomatoes.
#include <vector>

namespace tutorial {

inline std::vector<std::vector<int>> handPaths() {
    return {{14, 17},         {11, 29},         {15, 17, 23},     {17, 15, 21},     {10, 11, 23},
            {11, 23, 22},     {17, 16, 22, 21}, {15, 16, 22, 23}, {11, 17, 16, 22}, {10, 16, 17, 23},
            {11, 23, 17, 16}, {10, 22, 16, 17}, {17, 15, 16, 22}, {23, 21, 22, 16}, {15, 16, 22, 21}};
}

}  // namespace tutorial
