#pragma once
// What the level boards and the daily challenge's boards share: a row's form, and the day's
// board, which the leaderboard request hands over for its short code
// ("dailyChallengeLeaderboard.YYYY-MM-DD").
#include <cstdint>
#include <string>

#include "server/service/Handlers.h"

namespace keloserver {

nlohmann::json leaderboardRowJson(std::int64_t rank, const LeaderboardRow& row);
Plan dailyLeaderboardData(const RequestView& request, const std::string& day);

}  // namespace keloserver
