#pragma once
// The attempts behind a board's Top 20 rows (getReplay): the record and the level as it was
// played, which may be an older version than the game's own content. Answers exactly once, on
// the main thread, inside the backend client's pump, or at once with nothing when offline; an
// answer with errors or one that cannot be read (a level or a record that does not parse) is
// nothing too.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "level/LevelSession.h"

namespace scores {

struct Replay {
    std::string board;      // the board's short code
    std::string userId;
    int map = 0, level = 0;
    int rank = 0, score = 0, stars = 0;
    nlohmann::json levelData;     // the level's content, as played
    level::AttemptRecord attempt;  // replayed on levelData, it ends on `score`
};

namespace replays {

void fetch(const std::string& board, const std::string& userId, std::function<void(const std::optional<Replay>&)> reply);

}  // namespace replays
}  // namespace scores
