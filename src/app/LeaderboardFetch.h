#pragma once
// The leaderboard dialog's source on the game's backend: a board's request (a level's or a
// day's), its answer read into rows. Installed into ui/LeaderboardSource.h at start.
//
// The backend client takes plain function call-backs, so the replies wait here, oldest first;
// an answer goes to the oldest reply for its level (an error, which names no level, to the
// oldest of all). Without internet or a signed-in session the reply comes at once, offline.
#include "ui/LeaderboardSource.h"

namespace leaderboardfetch {

void fetch(const std::string& shortCode, LeaderboardSource::Reply reply);
// A level's board.
void fetch(int mapId, int levelId, LeaderboardSource::Reply reply);
// A level's board among the player and its friends: its answer goes to this reply alone.
void fetchFriends(const std::string& shortCode, LeaderboardSource::Reply reply);

}  // namespace leaderboardfetch
