#pragma once
// Recorded sessions played back on the headless game (autoplay/Replay.h):
//   kelotile --replay FILE    -> the final score, stars and board hash
// The caller has set the asset roots and a writable directory that is not the player's own
// (unless the player asked for theirs).
#include <ostream>
#include <string>

namespace autoplay {

// Returns the process exit code: 0, or 2 for a file that cannot be played.
int runReplayCommand(const std::string& path, std::ostream& out, std::ostream& errors);

}  // namespace autoplay
