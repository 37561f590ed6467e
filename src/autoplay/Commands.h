#pragma once
// The command-line tools built on the bot and on replays, run without a window:
//   kelotile --autoplay M_L [--games N] [--seed S] [--player greedy|human]
//                                                       -> one JSON line per game and a summary
//   kelotile --autoplay - ...                           -> the same for a level's JSON read from
//                                                          standard input (the level editor's check)
//   kelotile --replay FILE                               -> the final score, stars and board hash
// The caller has set the asset roots and a writable directory that is not the player's own
// (unless the player asked for theirs).
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace autoplay {

// Returns the process exit code: 0, or 2 for an unknown level or one the content rules refuse.
// A label of "-" reads the level's JSON from `in`. Each game's line is flushed as it ends, so a
// reader at the other end of a pipe can follow. `human` plays the human model instead of the
// greedy bot.
int runAutoplayCommand(const std::string& levelLabel, int games, std::uint64_t seed, bool human, std::istream& in,
                       std::ostream& out, std::ostream& errors);

// Returns the process exit code: 0, or 2 for a file that cannot be played.
int runReplayCommand(const std::string& path, std::ostream& out, std::ostream& errors);

}  // namespace autoplay
