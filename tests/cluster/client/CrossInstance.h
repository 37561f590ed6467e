#pragma once
// What must hold whichever instance a player lands on, tried on the instances themselves
// (not through the balancer): a sign-in on one instance ends the player's session on another
// (the news goes through the database), a score posted on one is on the leaderboard another
// reads, a push id registered on two instances keeps one registration, and a write sent again
// with its request id to another instance is answered as before and not applied again.
#include <string>
#include <vector>

#include "sdk/backend/Connection.h"

namespace clustertest {

// instanceUrls: at least two WebSocket URLs of instances on the database of databaseUrl.
// Returns the faults found, one line each (empty when all held); progress goes to standard
// output.
std::vector<std::string> checkAcrossInstances(const sdk::backend::Platform& platform,
                                              const std::vector<std::string>& instanceUrls,
                                              const std::string& databaseUrl);

}  // namespace clustertest
