#pragma once
// `kelotile-server report`: the collected screen views and events per day (UTC), for the
// game's owner, as a plain text table.
#include <cstdint>
#include <string>

#include "server/storage/Database.h"

namespace keloserver::collector {

// The last `days` days up to and including the day of nowMs, newest first; within a day screen
// views before events, the most counted first.
std::string analyticsReport(Database& db, int days, std::int64_t nowMs);

}  // namespace keloserver::collector
