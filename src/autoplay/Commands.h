#pragma once
// The bot's command-line tools, run without a window or an engine: each game is a level model
// session (autoplay/Autoplay.h), and one process plays all of them on its threads.
//   kelotile --autoplay M_L [--games N] [--seed S] [--player greedy|human] [--threads N]
//                                      -> one JSON line per game, in seed order, and a summary
//   kelotile --autoplay - ...          -> the same for a level's JSON read from standard input
//   kelotile --autoplay-jobs [--threads N]
//                                      -> one batch of games per line of standard input, each
//                                         answered by one line (the level tools' engine)
// The caller has set the asset roots and the writable directory the content is read from.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace autoplay {

// Returns the process exit code: 0, or 2 for an unknown level or one the content rules refuse.
// A label of "-" reads the level's JSON from `in`. Each game's line is flushed as it is written,
// so a reader at the other end of a pipe can follow. `human` plays the human model instead of the
// greedy bot; `threads` 0 plays on every core.
int runAutoplayCommand(const std::string& levelLabel, int games, std::uint64_t seed, bool human, int threads,
                       std::istream& in, std::ostream& out, std::ostream& errors);

// Reads jobs from `in`, one JSON object a line, until the input ends:
//   {"level": "M_L" | {a level's JSON}, "games": N, "seed": S, "player": "greedy" | "human"}
// ("seed" defaults to 1, "player" to greedy) and answers each, in order and flushed, with
//   {"level":"M_L","player":..,"games":N,"winRate":..,"meanStars":..,"meanScore":..,
//    "won":[true,false,..],"score":[..],"stars":[..]}   (the games by seed)
// or {"error":"why"} for a job that cannot be played. Every job shares one pool of `threads`
// threads (0: one per core). Returns 0, or 2 when some job was refused.
int runAutoplayJobsCommand(int threads, std::istream& in, std::ostream& out, std::ostream& errors);

}  // namespace autoplay
