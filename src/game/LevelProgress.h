#pragma once
// LevelProgress: how far one attempt at a level has come, as plain values.
//
// The game scene owns the record and is its only writer: it scores collected tiles and the
// closing count-down, counts figures and mission offers, and marks the end. The bars show it
// (their own fields are display copies), and the bot, replays and GameSnapshot read it, never a
// widget. The limit's count follows the time bar, which is the level's clock: the bar reports
// every value its count takes (TimeBarDelegate::timeBarDidChangeCount).
//
// The rules the record and the bars share (which scores earn stars, which offers a mission
// counts) are the functions below, so a bar and the record cannot disagree.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

class GameMission;

struct LevelProgress {
    int score = 0;
    int stars = 0;      // 0 to 3
    int limitLeft = 0;  // seconds or moves left, never below 0
    // One count per mission shown, in the level's order, each 0 to its missionCount. A level with
    // no missions, or with more than three, shows none.
    std::vector<int> collected;
    int shapesMade = 0;  // figures collected
    bool won = false;    // every mission shown is done (so a level that shows none is won)
    bool ended = false;  // the end-of-level dialog is up

    // Counts one more for mission `index` unless its missionCount is reached; false when the
    // mission takes no more.
    bool countFor(std::size_t index, int missionCount);
};

namespace levelrules {

// The scores for one, two and three stars. A list of fewer than three is padded with its last
// value (or 100, 200, 300 when empty), so a broken level cannot read past it.
std::array<int, 3> starThresholds(const std::vector<int>& starPointList);
// Stars earned with `score`: the last threshold reached, counted from one.
int starsFor(int score, const std::array<int, 3>& thresholds);
// Whether one collected figure (its code, with COLLECT_SHAPE) or tile (its class code, with
// COLLECT_OBJECT) counts for `mission`: the kinds match, whatever the tile's modifier.
bool offerCounts(const GameMission& mission, const std::string& missionType, int value);

}  // namespace levelrules
