#pragma once
// The friends' leaderboard of a level, which the leaderboard request hands over for
// "social": true: the same form as the global board, among the player and the friends it sees.
#include <cstdint>
#include <string>

#include "server/service/Handlers.h"

namespace keloserver::friends {

Plan friendsLeaderboardData(const RequestView& request, const std::string& code, int map, int level,
                            std::int64_t count);

}  // namespace keloserver::friends
