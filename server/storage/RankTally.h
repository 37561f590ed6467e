#pragma once
// A leaderboard rank that costs the same at the top of a board and two hundred thousand rows
// down. Counting the rows ahead of a player, even through an index, costs one step per row; so
// each board keeps a tally (the table score_tally) of how many entries fall in each bucket of
// the board's order, at eight depths, and a rank adds up at most 255 buckets a depth.
//
// The board's order is score (best first), then when it was reached (earliest first), then
// the player id. Depths 0 to 3 cut the score by its bits from the top (a bucket of depth 1 is
// 256 buckets of depth 2); depth 3 holds the exact score, cut again by the time it was reached,
// down to the millisecond at depth 7. The entries ahead of (score, ms, player) are the buckets
// above its own at each depth within the bucket of the depth before, plus those tied to the
// millisecond with a lower player id, which the index counts (as many as one millisecond's
// commits can make).
//
// Every change of a board's scores must move its entry in the tally in the same transaction
// (Store::postScore does); scores written behind the store's back need fillSql() again.
#include <cstdint>
#include <optional>
#include <string>

#include "server/storage/Database.h"

namespace keloserver::ranktally {

struct Entry {
    std::int64_t score = 0;
    std::int64_t reachedMs = 0;  // from 1970; never negative
};

// Moves one entry of the board within its tally: out of its old place (none for a new entry)
// and into its new one.
void move(Database& db, std::int64_t map, std::int64_t level, const std::optional<Entry>& from, const Entry& to);

// How many entries of the board come before the player's entry.
std::int64_t entriesAhead(Database& db, std::int64_t map, std::int64_t level, const Entry& entry,
                          const std::string& playerId);

// The tally's table, and statements that fill it afresh from level_scores (the schema upgrade
// that brings it in runs both).
std::string tableSql();
std::string fillSql();

}  // namespace keloserver::ranktally
