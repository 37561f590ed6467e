#pragma once
// Definition: a level's rules as values, as a level::LevelSession (level/LevelSession.h) reads
// them: the limit, the star thresholds, the missions that count, the tile table and the poison
// cycle, whether it is the lesson, and a board dealt as given. Made from a content record or
// straight from the content's JSON; plain data, so the bot's batches, the editor's check and the
// tools hold and copy it without the session's header.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/BoardGeometry.h"

class GameLevel;

namespace level {

enum class LimitKind { SECONDS, MOVES };

// One mission as the rules count it.
struct MissionRule {
    bool countsFigures = false;  // COLLECT_SHAPE: figures; otherwise COLLECT_OBJECT: tiles of a food
    int kind = 0;                // the figure code (25..29) or the food's kind code
    int count = 0;               // how many complete it
};

// One entry of the tile table new tiles are drawn from.
struct TileEntry {
    int kind = 0;      // food kind code
    int typeCode = 0;  // 0 plain, 100 rotten, 200 poisoned, 300 bomb (content/TileCode.h)
    int probability = 0;
};

// The level's rules as values. Made from a GameLevel (fromLevel) or straight from the content's
// JSON of one level (fromJson, which judges it by the content rules first).
struct Definition {
    int mapId = 0;
    int levelId = 0;
    LimitKind limitKind = LimitKind::SECONDS;
    int limit = 20;  // seconds or moves at the start
    // The scores for one, two and three stars (a shorter list is padded with its last value, an
    // empty one is 100, 200, 300).
    std::array<int, 3> starThresholds{{100, 200, 300}};
    // The missions that count, in the level's order. A level with none, or with more than three,
    // counts none, and is won when its limit runs out.
    std::vector<MissionRule> missions;
    // Drawn by a roll of 0..100 walked in list order (content/GameLevelDynamic.h); a table that
    // falls short of the roll gives its last entry, an empty table plain apples.
    std::vector<TileEntry> tiles;
    // The kinds of the table's distinct food names, in the names' byte order: what a poisoned
    // tile is drawn from, and the cycle it moves along after every collected figure.
    std::vector<int> poisonKinds;
    // The scripted lesson of map 1, level 1: fifteen fixed boards, then free play.
    bool tutorial = false;
    // A board dealt as given instead of drawn (a designed start, a test's board); refills are
    // still drawn from the table. Not for the tutorial, whose boards are its own.
    std::optional<std::array<int, board::kCells>> firstBoard;

    static Definition fromLevel(const GameLevel& level);
    // Nothing, with `fault` set, when the level cannot be played (contentrules::levelFault) or
    // is not a level at all; never throws.
    static std::optional<Definition> fromJson(const nlohmann::json& level, std::string& fault);
};

}  // namespace level
