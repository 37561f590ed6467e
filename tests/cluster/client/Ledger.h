#pragma once
// The check after a run: every write a player had acknowledged is in the database exactly once
// and as it was sent, nothing is there that was never sent, and the gem total is the last one
// acknowledged (a total sent earlier and applied again later would show as a smaller one).
#include <string>
#include <vector>

#include "LoadPlayer.h"

namespace clustertest {

struct LedgerFinding {
    int players = 0;
    long acknowledgedWrites = 0;
    std::vector<std::string> faults;  // one line each; empty when all is well
};

LedgerFinding checkLedger(const std::string& databaseUrl, const std::vector<const LoadPlayer*>& players);

}  // namespace clustertest
