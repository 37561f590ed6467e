/*
 * Keeps one fetch for the whole program and hands requests on to it.
 */
#include "ui/LeaderboardSource.h"

#include <utility>

namespace {
LeaderboardSource::Fetch& installed() {
    // Built on first use, so install does not depend on the order of static initialisation.
    static LeaderboardSource::Fetch fetch;
    return fetch;
}
}  // namespace

void LeaderboardSource::install(Fetch fetch) { installed() = std::move(fetch); }

void LeaderboardSource::request(int mapId, int levelId, Reply reply) {
    if (!reply) return;
    if (!installed()) {
        // The default answer is OFFLINE with no rows; this reply runs before request returns.
        reply(LeaderboardAnswer{});
        return;
    }
    installed()(mapId, levelId, std::move(reply));
}
