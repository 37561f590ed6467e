/*
 * Stores score data as rows through SQL run on the Store's own database connection. Level content
 * is a sparse history: a row is added when a level changes or goes away, and readers take the
 * newest row at or below the version they ask for. Seeds and daily tickets share one life, issued,
 * claimed once, then answered, and are read back through the same row mapper. Where two callers
 * could compete for a row, the SQL decides with conflict clauses or a condition on the update, and
 * the count of changed rows tells the caller who won.
 */
#include "server/storage/ScoreStore.h"

#include <set>

#include "protocol/Json.h"

namespace keloserver {
namespace {

// The levels there are at version $1: each level's latest row up to it, unless it took the
// level out.
const char* kPresentLevels =
    "FROM content_levels c WHERE c.version = (SELECT MAX(d.version) FROM content_levels d WHERE "
    "d.map_id = c.map_id AND d.level_id = c.level_id AND d.version <= $1) AND c.level_json IS NOT NULL";

// A parse fault becomes a DatabaseError, so a damaged row stops the operation instead of passing
// for a level that was taken out.
nlohmann::json readStoredJson(const std::string& text) {
    protocol::ParseFault fault;
    nlohmann::json value = protocol::parseBounded(text, fault);
    if (fault != protocol::ParseFault::None) throw DatabaseError("a stored level cannot be read");
    return value;
}

// Reads columns by position, so the SELECT lists in seed() and ticket() must keep the same order:
// player, map, level, content version, issued, expires, used, attempt hash, answer.
std::optional<IssuedSeed> issuedFrom(const SqlResult& result) {
    if (result.rows.empty()) return std::nullopt;
    const SqlRow& row = result.rows[0];
    IssuedSeed seed;
    seed.playerId = row.text(0);
    seed.level = {row.integer(1), row.integer(2)};
    seed.contentVersion = row.integer(3);
    seed.issuedMs = row.integer(4);
    seed.expiresMs = row.integer(5);
    seed.used = !row.isNull(6);
    // The hash and answer columns are NULL until the claim, which sets them in the same UPDATE as
    // used_ms; they are read only once used_ms is there.
    if (seed.used) {
        seed.attemptHash = row.text(7);
        seed.answer = row.text(8);
    }
    return seed;
}

}  // namespace

// --- the levels as they were -----------------------------------------------------------------

void ScoreStore::recordLevel(std::int64_t mapId, std::int64_t levelId, const nlohmann::json& level,
                             std::int64_t version) {
    const std::string text = protocol::writeJson(level);
    // Looks up what a reader at this version would get now. A level recorded at version 3 and
    // unchanged at 7 gets no row at 7, since the row of 3 still answers for it. A level taken out
    // yields nothing here, so its return is written even if its content is the same as before.
    const std::optional<nlohmann::json> before = levelAt({mapId, levelId}, version);
    if (before && protocol::writeJson(*before) == text) return;
    // Recording a level twice at one version with different content keeps the later content, as
    // the key holds one row per version.
    db_.run("INSERT INTO content_levels (map_id, level_id, version, level_json) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (map_id, level_id, version) DO UPDATE SET level_json = excluded.level_json",
            {mapId, levelId, version, text});
}

// Works in two passes: it records the levels the map lists, then marks as gone those still present
// but not listed. A map with no levelList array lists none, so all its present levels are marked
// gone.
void ScoreStore::recordMap(std::int64_t mapId, const nlohmann::json& map, std::int64_t version) {
    std::set<std::int64_t> kept;
    const auto levels = map.find("levelList");
    if (levels != map.end() && levels->is_array())
        for (const nlohmann::json& level : *levels) {
            const auto id = level.find("levelId");
            if (id == level.end() || !id->is_number_integer()) continue;
            kept.insert(id->get<std::int64_t>());
            recordLevel(mapId, id->get<std::int64_t>(), level, version);
        }
    // Levels are taken out with a NULL row, not a delete, so older versions stay readable. If map
    // 1 held levels 1, 2 and 3 at version 4 and lists only 1 and 3 at version 5, level 2 gets a
    // NULL row at 5, while levelAt for version 4 still finds it.
    const SqlResult present = db_.run(std::string("SELECT c.level_id ") + kPresentLevels + " AND c.map_id = $2",
                                      {version, mapId});
    for (const SqlRow& row : present.rows)
        if (!kept.count(row.integer(0)))
            db_.run("INSERT INTO content_levels (map_id, level_id, version, level_json) VALUES ($1, $2, $3, NULL) "
                    "ON CONFLICT (map_id, level_id, version) DO UPDATE SET level_json = NULL",
                    {mapId, row.integer(0), version});
}

void ScoreStore::recordContentIfNone() {
    // One row of any map is enough to stop here, so this fills an empty table and does not
    // complete a partly filled one.
    if (!db_.run("SELECT 1 FROM content_levels LIMIT 1", {}).rows.empty()) return;
    const std::int64_t version = store_.contentVersion();
    for (const nlohmann::json& map : store_.maps())
        if (map.contains("mapId") && map["mapId"].is_number_integer())
            recordMap(map["mapId"].get<std::int64_t>(), map, version);
}

std::optional<nlohmann::json> ScoreStore::levelAt(const LevelKey& level, std::int64_t version) {
    const SqlResult result = db_.run(
        "SELECT level_json FROM content_levels WHERE map_id = $1 AND level_id = $2 AND version <= $3 "
        "ORDER BY version DESC LIMIT 1",
        {level.map, level.level, version});
    // Two cases give the same answer: no row that old, or a newest row whose NULL says the level
    // was taken out.
    if (result.rows.empty() || result.rows[0].isNull(0)) return std::nullopt;
    return readStoredJson(result.rows[0].text(0));
}

// One unreadable level makes the whole listing throw, as each row is parsed here.
std::vector<std::pair<LevelKey, nlohmann::json>> ScoreStore::catalogue(std::int64_t version) {
    const SqlResult result = db_.run(
        std::string("SELECT c.map_id, c.level_id, c.level_json ") + kPresentLevels + " ORDER BY c.map_id, c.level_id",
        {version});
    std::vector<std::pair<LevelKey, nlohmann::json>> levels;
    for (const SqlRow& row : result.rows)
        levels.emplace_back(LevelKey{row.integer(0), row.integer(1)}, readStoredJson(row.text(2)));
    return levels;
}

// Compares map and level as a pair, so gaps in the ids do no harm. After {2, 5}, level {2, 7}
// comes before {3, 1}, and {2, 5} itself is excluded. The level passed in need not be present at
// the version.
std::optional<LevelKey> ScoreStore::firstLevelAfter(const std::optional<LevelKey>& after, std::int64_t version) {
    const std::string order = " ORDER BY c.map_id, c.level_id LIMIT 1";
    const SqlResult result =
        after ? db_.run(std::string("SELECT c.map_id, c.level_id ") + kPresentLevels +
                            " AND (c.map_id > $2 OR (c.map_id = $2 AND c.level_id > $3))" + order,
                        {version, after->map, after->level})
              : db_.run(std::string("SELECT c.map_id, c.level_id ") + kPresentLevels + order, {version});
    if (result.rows.empty()) return std::nullopt;
    return LevelKey{result.rows[0].integer(0), result.rows[0].integer(1)};
}

// --- opened levels ---------------------------------------------------------------------------

bool ScoreStore::isOpen(const std::string& playerId, const LevelKey& level, std::int64_t version) {
    // A stored row is enough by itself: whether the level exists at the version is not checked
    // here.
    if (!db_.run("SELECT 1 FROM opened_levels WHERE player_id = $1 AND map_id = $2 AND level_id = $3",
                 {playerId, level.map, level.level})
             .rows.empty())
        return true;
    // The first level is worked out from the catalogue and needs no stored row, so it follows the
    // version asked about. With an empty catalogue nothing is open this way.
    const std::optional<LevelKey> first = firstLevelAfter(std::nullopt, version);
    return first && first->map == level.map && first->level == level.level;
}

// Opening a level again keeps the first row and its time, so a level can be won repeatedly without
// harm.
void ScoreStore::markOpen(const std::string& playerId, const LevelKey& level, std::int64_t nowMs) {
    db_.run("INSERT INTO opened_levels (player_id, map_id, level_id, opened_ms) VALUES ($1, $2, $3, $4) "
            "ON CONFLICT (player_id, map_id, level_id) DO NOTHING",
            {playerId, level.map, level.level, nowMs});
}

void ScoreStore::openAfter(const std::string& playerId, const LevelKey& won, std::int64_t version,
                           std::int64_t nowMs) {
    const std::optional<LevelKey> next = firstLevelAfter(won, version);
    if (next && next->map == won.map) {
        markOpen(playerId, *next, nowMs);
        return;
    }
    // Reached when the won level was the last of its map. If map 2 is done and the next level is
    // {4, 1}, both {4, 1} and {3, 1} are opened; if the next is {3, 1}, the second call finds the
    // row there and changes nothing. With no next level, only {3, 1} is stored, ready for a map
    // added later.
    if (next) markOpen(playerId, *next, nowMs);
    markOpen(playerId, {won.map + 1, 1}, nowMs);
}

// --- seeds -----------------------------------------------------------------------------------

void ScoreStore::issueSeed(const std::string& seed, const IssuedSeed& issued) {
    // The used, attemptHash and answer fields of the argument are not stored; their columns stay
    // NULL, which marks the seed unused. A seed already in the table breaks the primary key and is
    // not overwritten.
    db_.run("INSERT INTO attempt_seeds (seed, player_id, map_id, level_id, content_version, issued_ms, expires_ms) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {seed, issued.playerId, issued.level.map, issued.level.level, issued.contentVersion, issued.issuedMs,
             issued.expiresMs});
}

// Expiry is not tested here: a seed past its time is still returned until forgetSeedsBefore
// deletes it, so the caller has to compare expiresMs.
std::optional<IssuedSeed> ScoreStore::seed(const std::string& seed) {
    return issuedFrom(db_.run("SELECT player_id, map_id, level_id, content_version, issued_ms, expires_ms, used_ms, "
                              "attempt_hash, answer FROM attempt_seeds WHERE seed = $1",
                              {seed}));
}

// Test and claim are one UPDATE, so of two reports using the same seed only one changes a row. An
// unknown seed also gives false.
bool ScoreStore::useSeed(const std::string& seed, const std::string& attemptHash, std::int64_t nowMs) {
    return db_.run("UPDATE attempt_seeds SET used_ms = $2, attempt_hash = $3, answer = '' "
                   "WHERE seed = $1 AND used_ms IS NULL",
                   {seed, nowMs, attemptHash})
               .changedRows == 1;
}

// Belongs after a successful useSeed, because issuedFrom leaves the answer out while the seed is
// unused.
void ScoreStore::answerSeed(const std::string& seed, const std::string& answer) {
    db_.run("UPDATE attempt_seeds SET answer = $2 WHERE seed = $1", {seed, answer});
}

// Deletes used and unused seeds alike and returns how many. A seed expiring exactly at ms stays.
// Once a used seed is gone, its remembered answer is gone too.
std::int64_t ScoreStore::forgetSeedsBefore(std::int64_t ms) {
    return db_.run("DELETE FROM attempt_seeds WHERE expires_ms < $1", {ms}).changedRows;
}

// --- the daily challenge ---------------------------------------------------------------------

std::string ScoreStore::dailySecret(const std::string& candidate) {
    // Insert first, read second: the first candidate stored wins, and later callers get that one
    // back whatever they offer.
    db_.run("INSERT INTO score_secrets (name, secret) VALUES ('daily', $1) ON CONFLICT (name) DO NOTHING",
            {candidate});
    return db_.run("SELECT secret FROM score_secrets WHERE name = 'daily'", {}).rows.at(0).text(0);
}

std::optional<DailyChallengeRow> ScoreStore::daily(const std::string& day) {
    const SqlResult result =
        db_.run("SELECT map_id, level_id, content_version, seed FROM daily_challenges WHERE day = $1", {day});
    if (result.rows.empty()) return std::nullopt;
    const SqlRow& row = result.rows[0];
    return DailyChallengeRow{day, {row.integer(0), row.integer(1)}, row.integer(2), row.text(3)};
}

// The returned row may differ from the chosen one when another was stored first, so callers must
// go on with the returned row.
DailyChallengeRow ScoreStore::fixDaily(const DailyChallengeRow& chosen, std::int64_t nowMs) {
    db_.run("INSERT INTO daily_challenges (day, map_id, level_id, content_version, seed, chosen_ms) "
            "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT (day) DO NOTHING",
            {chosen.day, chosen.level.map, chosen.level.level, chosen.contentVersion, chosen.seed, nowMs});
    return daily(chosen.day).value();
}

// The key of day and player allows one ticket, so a second call gives false even if the first
// ticket has expired or been used.
bool ScoreStore::takeTicket(const std::string& day, const std::string& playerId, std::int64_t nowMs,
                            std::int64_t expiresMs) {
    return db_.run("INSERT INTO daily_tickets (day, player_id, issued_ms, expires_ms) VALUES ($1, $2, $3, $4) "
                   "ON CONFLICT (day, player_id) DO NOTHING",
                   {day, playerId, nowMs, expiresMs})
               .changedRows == 1;
}

// Level and version come from the day's challenge through the join, so a ticket is found only once
// fixDaily has stored that day.
std::optional<IssuedSeed> ScoreStore::ticket(const std::string& day, const std::string& playerId) {
    return issuedFrom(db_.run(
        "SELECT t.player_id, c.map_id, c.level_id, c.content_version, t.issued_ms, t.expires_ms, t.used_ms, "
        "t.attempt_hash, t.answer FROM daily_tickets t JOIN daily_challenges c ON c.day = t.day "
        "WHERE t.day = $1 AND t.player_id = $2",
        {day, playerId}));
}

// Claims the ticket the way useSeed claims a seed: false when it is already used or was not taken.
bool ScoreStore::useTicket(const std::string& day, const std::string& playerId, const std::string& attemptHash,
                           std::int64_t nowMs) {
    return db_.run("UPDATE daily_tickets SET used_ms = $3, attempt_hash = $4, answer = '' "
                   "WHERE day = $1 AND player_id = $2 AND used_ms IS NULL",
                   {day, playerId, nowMs, attemptHash})
               .changedRows == 1;
}

void ScoreStore::answerTicket(const std::string& day, const std::string& playerId, const std::string& answer) {
    db_.run("UPDATE daily_tickets SET answer = $3 WHERE day = $1 AND player_id = $2", {day, playerId, answer});
}

// Only a higher score replaces the row, so a tie keeps the earlier time and its place. After 900
// at ms 10, another 900 at ms 20 returns false and changes nothing; 950 at ms 30 replaces both
// score and time and returns true.
bool ScoreStore::postDailyScore(const std::string& day, const std::string& playerId, std::int64_t score,
                                std::int64_t nowMs) {
    return db_.run("INSERT INTO daily_scores (day, player_id, score, reached_ms) VALUES ($1, $2, $3, $4) "
                   "ON CONFLICT (day, player_id) DO UPDATE SET score = excluded.score, "
                   "reached_ms = excluded.reached_ms WHERE excluded.score > daily_scores.score",
                   {day, playerId, score, nowMs})
               .changedRows == 1;
}

// This order (score, then time, then player id) must match the comparison in dailyRank, or a
// player's rank would disagree with their place in the list.
std::vector<LeaderboardRow> ScoreStore::dailyBoard(const std::string& day, std::int64_t count) {
    const SqlResult result = db_.run(
        "SELECT s.player_id, p.display_name, s.score FROM daily_scores s JOIN players p ON p.player_id = s.player_id "
        "WHERE s.day = $1 ORDER BY s.score DESC, s.reached_ms, s.player_id LIMIT $2",
        {day, count});
    std::vector<LeaderboardRow> rows;
    for (const SqlRow& row : result.rows) rows.push_back({row.text(0), row.text(1), row.integer(2)});
    return rows;
}

std::optional<std::pair<std::int64_t, LeaderboardRow>> ScoreStore::dailyRank(const std::string& day,
                                                                             const std::string& playerId) {
    // A day's board holds the players of one day; those ahead are counted through its index.
    const SqlResult result = db_.run(
        "SELECT p.display_name, s.score, "
        "(SELECT COUNT(*) FROM daily_scores o WHERE o.day = s.day AND (o.score > s.score OR (o.score = s.score AND "
        "(o.reached_ms < s.reached_ms OR (o.reached_ms = s.reached_ms AND o.player_id < s.player_id))))) "
        "FROM daily_scores s JOIN players p ON p.player_id = s.player_id WHERE s.day = $1 AND s.player_id = $2",
        {day, playerId});
    if (result.rows.empty()) return std::nullopt;
    const SqlRow& row = result.rows[0];
    // The count of rows ahead starts at zero, so one is added. With 950, 900 at ms 10 and 900 at
    // ms 20, the last has two ahead and ranks 3.
    return std::make_pair(row.integer(2) + 1, LeaderboardRow{playerId, row.text(0), row.integer(1)});
}

// --- replays of ranked rows ------------------------------------------------------------------

void ScoreStore::keepReplay(const std::string& board, const std::string& playerId, const KeptReplay& replay,
                            std::int64_t nowMs) {
    // A better score replaces all columns together, so score, stars and record come from the same
    // attempt. An equal or lower score leaves the kept replay as it was, the same rule
    // postDailyScore follows.
    db_.run("INSERT INTO ranked_replays (board, player_id, map_id, level_id, content_version, score, stars, record, "
            "reached_ms) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
            "ON CONFLICT (board, player_id) DO UPDATE SET map_id = excluded.map_id, level_id = excluded.level_id, "
            "content_version = excluded.content_version, score = excluded.score, stars = excluded.stars, "
            "record = excluded.record, reached_ms = excluded.reached_ms WHERE excluded.score > ranked_replays.score",
            {board, playerId, replay.level.map, replay.level.level, replay.contentVersion, replay.score, replay.stars,
             replay.record, nowMs});
}

std::optional<KeptReplay> ScoreStore::replay(const std::string& board, const std::string& playerId) {
    const SqlResult result = db_.run(
        "SELECT map_id, level_id, content_version, score, stars, record FROM ranked_replays "
        "WHERE board = $1 AND player_id = $2",
        {board, playerId});
    if (result.rows.empty()) return std::nullopt;
    const SqlRow& row = result.rows[0];
    return KeptReplay{{row.integer(0), row.integer(1)}, row.integer(2), row.integer(3), row.integer(4), row.text(5)};
}

}  // namespace keloserver
