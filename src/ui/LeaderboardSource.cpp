/*
 * Hands leaderboard requests to the one installed fetch and builds the short codes that name the
 * boards. Without a fetch, request replies before it returns, so a caller must be ready for the
 * answer when it asks.
 */
#include "ui/LeaderboardSource.h"

#include <utility>

#include "sdk/backend/WireNames.h"

namespace {
LeaderboardSource::Fetch& installed() {
    static LeaderboardSource::Fetch fetch;
    return fetch;
}
}  // namespace

void LeaderboardSource::install(Fetch fetch) { installed() = std::move(fetch); }

void LeaderboardSource::request(const std::string& shortCode, Reply reply) {
    if (!reply) return;
    if (!installed()) {
        reply(LeaderboardAnswer{});
        return;
    }
    installed()(shortCode, std::move(reply));
}

std::string LeaderboardSource::levelBoard(int mapId, int levelId) {
    return sdk::backend::kLeaderboardPrefix + std::to_string(levelId) + sdk::backend::kLeaderboardMapPart +
           std::to_string(mapId);
}

std::string LeaderboardSource::dailyBoard(const std::string& day) { return sdk::backend::kDailyLeaderboardPrefix + day; }

// rfind with position 0 tests only the start of the code, without searching the rest.
bool LeaderboardSource::isLevelBoard(const std::string& shortCode) {
    return shortCode.rfind(sdk::backend::kLeaderboardPrefix, 0) == 0;
}
