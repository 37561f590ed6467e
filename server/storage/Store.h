#pragma once
// What the server keeps, as operations on one database connection. Every operation runs inside
// the caller's transaction (StorageWorker opens and commits it), so a handler's reads and
// writes commit together or not at all. Nothing here checks who may do what: handlers decide
// that before they call, and name the player whose record an operation touches.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/Database.h"

namespace keloserver {

struct SignedInPlayer {
    std::string playerId;
    std::string displayName;
    bool newPlayer = false;
    // Grows with every sign-in of the player; the session holding the highest one is the live one.
    std::int64_t generation = 0;
};

struct SocialAccount {
    std::string id;
    std::string name;
};

struct LevelEntry {
    std::int64_t mapId = 0;
    std::int64_t levelId = 0;
    std::int64_t stars = 0;
    std::int64_t score = 0;
    std::int64_t earnedGems = 0;
};

struct LeaderboardRow {
    std::string playerId;
    std::string displayName;
    std::int64_t score = 0;
};

// Every sign-in is announced on this channel when it commits: "PLAYER_ID GENERATION TAG", TAG
// naming the session that signed in (so an instance knows its own news).
inline constexpr const char* kSessionChannel = "kelo_sessions";
struct SessionNews {
    std::string playerId;
    std::int64_t generation = 0;
    std::string sessionTag;
};
std::string sessionNews(const SessionNews& news);
bool readSessionNews(const std::string& payload, SessionNews& news);

class Store {
public:
    // newId makes the ids of new players and registrations (random, never reused).
    Store(Database& db, std::function<std::string()> newId);

    Database& database() { return db_; }

    // --- sign-in -------------------------------------------------------------------------
    // The device's player, created on first sight of the device id when mayCreate (if given)
    // allows it; a player with an empty id when it does not. Two first sign-ins of one device
    // racing on two instances end with the same player.
    SignedInPlayer signInDevice(const std::string& deviceId, const std::string& deviceOS, std::int64_t nowMs,
                                const std::function<bool()>& mayCreate = {});
    // The account's player. An account seen for the first time joins currentPlayerId when that
    // player has no account yet (and currentPlayerId is not empty), otherwise a new player.
    SignedInPlayer signInSocial(const SocialAccount& account, const std::string& currentPlayerId, std::int64_t nowMs);
    std::int64_t sessionGeneration(const std::string& playerId);
    // Tells every instance, once the transaction commits, that the session signed the player in.
    void announceSession(const SignedInPlayer& player, const std::string& sessionTag);

    // --- the player's record ---------------------------------------------------------------
    // {"profileInfo", "gameInfo", "timeInfo"} as last stored, or {} for a player never stored;
    // profileInfo's gsId and fbId are the server's own, whatever was stored.
    nlohmann::json playerData(const std::string& playerId);
    // Each text is the compact JSON of an object; displayName (when set) names the player on
    // leaderboards.
    void storePlayerData(const std::string& playerId, const std::string& profileInfo, const std::string& timeInfo,
                         const std::string& gameInfo, const std::optional<std::string>& displayName,
                         std::int64_t nowMs);
    // Stars, score and earned gems of a stored level never go down.
    void storeLevelEntry(const std::string& playerId, const LevelEntry& entry, std::int64_t nowMs);
    std::optional<LevelEntry> levelEntry(const std::string& playerId, std::int64_t mapId, std::int64_t levelId);
    void storeGems(const std::string& playerId, std::int64_t amount, std::int64_t nowMs);
    std::optional<std::int64_t> gems(const std::string& playerId);

    // --- leaderboards ----------------------------------------------------------------------
    // Keeps the player's best score for the level, and when it was first reached.
    void postScore(const std::string& playerId, std::int64_t map, std::int64_t level, std::int64_t score,
                   std::int64_t nowMs);
    // Best first; equal scores by who reached them first.
    std::vector<LeaderboardRow> leaderboard(std::int64_t map, std::int64_t level, std::int64_t count);
    // The player's own row and its rank (from 1, by the order above), wherever it stands;
    // nothing when the player has no score on the level. Costs the same at any rank: the board's
    // tally counts those ahead (RankTally.h).
    std::optional<std::pair<std::int64_t, LeaderboardRow>> leaderboardRank(std::int64_t map, std::int64_t level,
                                                                           const std::string& playerId);

    // --- content ---------------------------------------------------------------------------
    std::int64_t contentVersion();
    // Every map, ordered by map id.
    std::vector<nlohmann::json> maps();
    // Replaces the map of its id; returns the new content version.
    std::int64_t putMap(std::int64_t mapId, const nlohmann::json& map);
    // Replaces the level of the same id in its map, or adds it at the end; returns the new
    // version, or nothing (and changes nothing) when there is no such map.
    std::optional<std::int64_t> putLevel(std::int64_t mapId, std::int64_t levelId, const nlohmann::json& level);
    // Whether one of the player's devices, or its social account, is in authors.
    bool isAuthor(const std::string& playerId, const std::set<std::string>& authors);

    // --- push registration -----------------------------------------------------------------
    // The registration id of the player's push id, made on its first registration.
    std::string registerPush(const std::string& playerId, const std::string& pushId, const std::string& deviceOS,
                             std::int64_t nowMs);

    // --- answers remembered for re-sent requests -------------------------------------------
    struct RememberedAnswer {
        std::string fingerprint;  // of the request the answer was given to
        std::string answer;
    };
    // The answer given to this request id of the player, and what the request was.
    std::optional<RememberedAnswer> rememberedAnswer(const std::string& playerId, const std::string& requestId);
    void rememberAnswer(const std::string& playerId, const std::string& requestId, const std::string& fingerprint,
                        const std::string& answer, std::int64_t nowMs);
    // Forgets answers given before the time; returns how many.
    std::int64_t forgetAnswersBefore(std::int64_t ms);

private:
    SignedInPlayer beginSession(const std::string& playerId, bool newPlayer);
    void createPlayer(const std::string& playerId, const std::string& displayName,
                      const std::optional<std::string>& socialId, std::int64_t nowMs);
    std::int64_t bumpContentVersion();

    Database& db_;
    std::function<std::string()> newId_;
};

}  // namespace keloserver
