#pragma once
// A reported result on its way through the server, in steps on two kinds of thread, none of them
// a network thread:
//
//   0. the verifier's threads: the attempt's text decoded (AttemptCheck.h)
//   1. storage (the player's worker): the seed or the day's ticket, the level opened, the level's
//      content at the attempt's version; a re-sent report of an attempt already stored gets its
//      answer again here
//   2. the verifier's threads: the attempt replayed on that content (AttemptCheck.h), its score
//      compared with the claim
//   3. storage again: the seed taken (once; a report that raced another loses here), the
//      player's progress, and for a ranked won attempt its leaderboard row and replay
//
// A refusal at any step ends the report: nothing of it is stored.
#include <cstdint>
#include <optional>
#include <string>

#include "level/LevelSession.h"
#include "server/service/Handlers.h"
#include "server/storage/ScoreStore.h"

namespace keloserver::scores {

// Why an attempt that verified enters no leaderboard (the answer's "unranked").
namespace unranked {
inline constexpr const char* kNoAttempt = "NO_ATTEMPT";        // the first form: a score without its attempt
inline constexpr const char* kNoServerSeed = "NO_SERVER_SEED";  // a deal the server did not issue
inline constexpr const char* kSeedExpired = "SEED_EXPIRED";    // reported after the seed's window
inline constexpr const char* kPractice = "PRACTICE";           // the daily challenge, after the day's ranked try
inline constexpr const char* kNotWon = "NOT_WON";              // only won attempts rank
}  // namespace unranked

struct Report {
    std::string playerId;
    LevelKey level;
    std::int64_t claimedScore = 0;
    std::int64_t contentVersion = 0;
    std::optional<std::string> day;  // set for the daily challenge
    std::string attemptText;    // as sent; the two below are read from it off the network thread
    level::AttemptRecord record;
    std::string attemptHash;  // names this attempt of this level, version and day
    std::int64_t receivedMs = 0;
};

// Runs the steps and hands the answer (or a refusal, as an answer with "error") to done.
void verifyAndStore(const ServiceContext& context, std::shared_ptr<Report> report, StorageDone done);

// The board a level's ranked rows are on, or the day's.
std::string boardOf(const LevelKey& level, const std::optional<std::string>& day);

}  // namespace keloserver::scores
