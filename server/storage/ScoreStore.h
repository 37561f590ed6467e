#pragma once
// What the server keeps for results it replays: every version of every level (so an attempt is
// played on the level as it was), the seeds it issues for ranked attempts, the levels each
// player opened by won attempts, the daily challenge with its tickets and board, and the replay
// behind each ranked row. Like Store, every operation runs inside the caller's transaction and
// checks nothing about who may do what.
//
// Leaderboards read level_scores (Store) and daily_scores, and only results replayed here write
// either of them.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/Store.h"

namespace keloserver {

struct LevelKey {
    std::int64_t map = 0;
    std::int64_t level = 0;
};

struct IssuedSeed {
    std::string playerId;
    LevelKey level;
    std::int64_t contentVersion = 0;
    std::int64_t issuedMs = 0;
    std::int64_t expiresMs = 0;
    bool used = false;
    std::string attemptHash;  // of the attempt that used it
    std::string answer;       // what that report was answered
};

struct DailyChallengeRow {
    std::string day;
    LevelKey level;
    std::int64_t contentVersion = 0;
    std::string seed;  // 16 hex digits
};

struct KeptReplay {
    LevelKey level;
    std::int64_t contentVersion = 0;
    std::int64_t score = 0;
    std::int64_t stars = 0;
    std::string record;  // the attempt's JSON
};

class ScoreStore {
public:
    explicit ScoreStore(Store& store) : store_(store), db_(store.database()) {}

    // --- the levels as they were ---------------------------------------------------------------
    // Called with every content change: the map's levels as of the version (a level the map no
    // longer holds is taken out), or one level.
    void recordMap(std::int64_t mapId, const nlohmann::json& map, std::int64_t version);
    void recordLevel(std::int64_t mapId, std::int64_t levelId, const nlohmann::json& level, std::int64_t version);
    // For content stored before levels had versions: records every map at the current version
    // when nothing is recorded yet.
    void recordContentIfNone();
    // The level's content as of the version; nothing when it had none then (or the version is
    // still to come).
    std::optional<nlohmann::json> levelAt(const LevelKey& level, std::int64_t version);
    // Every level there is at the version, in the catalogue's order (map ids, then level ids).
    std::vector<std::pair<LevelKey, nlohmann::json>> catalogue(std::int64_t version);

    // --- opened levels ---------------------------------------------------------------------------
    // The catalogue's first level is open to everyone; any other once opened for the player.
    bool isOpen(const std::string& playerId, const LevelKey& level, std::int64_t version);
    // Opens what follows a won level: the next level of its map, or after its last the first of
    // the next map (and map id + 1, level 1, as the player's record does, should it come later).
    void openAfter(const std::string& playerId, const LevelKey& won, std::int64_t version, std::int64_t nowMs);

    // --- seeds -----------------------------------------------------------------------------------
    void issueSeed(const std::string& seed, const IssuedSeed& issued);
    std::optional<IssuedSeed> seed(const std::string& seed);
    // Marks an unused seed used by the attempt; false when it was used meanwhile.
    bool useSeed(const std::string& seed, const std::string& attemptHash, std::int64_t nowMs);
    // What the report that used it was answered, for the same report sent again.
    void answerSeed(const std::string& seed, const std::string& answer);
    std::int64_t forgetSeedsBefore(std::int64_t ms);

    // --- the daily challenge ---------------------------------------------------------------------
    // The secret the days' choices are drawn with: the one stored, or the candidate stored now.
    std::string dailySecret(const std::string& candidate);
    std::optional<DailyChallengeRow> daily(const std::string& day);
    // Stores the day's challenge unless one is stored; returns the day's challenge.
    DailyChallengeRow fixDaily(const DailyChallengeRow& chosen, std::int64_t nowMs);
    // The player's ranked ticket of the day, taken once: true when this call took it.
    bool takeTicket(const std::string& day, const std::string& playerId, std::int64_t nowMs, std::int64_t expiresMs);
    // The ticket as a seed (its level and version those of the day).
    std::optional<IssuedSeed> ticket(const std::string& day, const std::string& playerId);
    bool useTicket(const std::string& day, const std::string& playerId, const std::string& attemptHash,
                   std::int64_t nowMs);
    void answerTicket(const std::string& day, const std::string& playerId, const std::string& answer);
    // Keeps the player's best of the day.
    bool postDailyScore(const std::string& day, const std::string& playerId, std::int64_t score, std::int64_t nowMs);
    std::vector<LeaderboardRow> dailyBoard(const std::string& day, std::int64_t count);
    std::optional<std::pair<std::int64_t, LeaderboardRow>> dailyRank(const std::string& day,
                                                                     const std::string& playerId);

    // --- replays of ranked rows ------------------------------------------------------------------
    // The replay of the player's row on the board (a leaderboard's short code); replaced only by
    // a better score, as the row is.
    void keepReplay(const std::string& board, const std::string& playerId, const KeptReplay& replay, std::int64_t nowMs);
    std::optional<KeptReplay> replay(const std::string& board, const std::string& playerId);

private:
    std::optional<LevelKey> firstLevelAfter(const std::optional<LevelKey>& after, std::int64_t version);
    void markOpen(const std::string& playerId, const LevelKey& level, std::int64_t nowMs);

    Store& store_;
    Database& db_;
};

}  // namespace keloserver
