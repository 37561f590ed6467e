/*
 * Turns the server's storage requests (sign-ins, player records, scores, map content, push
 * registrations, remembered answers) into SQL on one Database connection. No method here opens or
 * commits a transaction: a StorageWorker does that around the task that calls them, so a method's
 * statements take effect together, and a DatabaseError thrown midway has them rolled back.
 * Sign-ins end in beginSession, which raises the player's generation. Content changes raise the
 * content version before they write, and a posted score changes its row and the rank tally
 * together. Statements are worded to run on both SQLite and PostgreSQL.
 */
#include "server/storage/Store.h"

#include <sstream>
#include <utility>

#include "protocol/Json.h"
#include "server/storage/ScoreStore.h"
#include "protocol/Messages.h"
#include "server/storage/RankTally.h"

namespace keloserver {
namespace {

// What a player is called on leaderboards until its record names it.
constexpr const char* kDefaultDisplayName = "Player";

// Stored JSON was judged when it came in; failing to read it back means the database was
// changed behind the server's back.
nlohmann::json readStored(const std::string& text) {
    protocol::ParseFault fault;
    nlohmann::json value = protocol::parseBounded(text, fault);
    // Throwing, rather than handing back an empty value, ends the task: putLevel, for one, cannot
    // go on to write back a map built from text that was not understood.
    if (fault != protocol::ParseFault::None) throw DatabaseError("a stored JSON value cannot be read");
    return value;
}

}  // namespace

// The store only refers to the database, which must outlive it; StorageWorker declares db_ before
// store_ for that reason. newId supplies the ids of new players and of new push registrations.
Store::Store(Database& db, std::function<std::string()> newId) : db_(db), newId_(std::move(newId)) {}

// --- sign-in ---------------------------------------------------------------------------------

void Store::createPlayer(const std::string& playerId, const std::string& displayName,
                         const std::optional<std::string>& socialId, std::int64_t nowMs) {
    // Generation starts at 0 and both sign-in paths call beginSession next, so a new player's
    // first session is number 1. A missing social id is stored as NULL, which is what lets
    // signInSocial bind an account to this player later.
    db_.run("INSERT INTO players (player_id, display_name, social_id, session_generation, created_ms, updated_ms) "
            "VALUES ($1, $2, $3, 0, $4, $4)",
            {playerId, displayName, socialId ? SqlValue(*socialId) : SqlValue(nullptr), nowMs});
}

// Adds one and reads the result in a single statement, so two sign-ins of one player cannot come
// away with the same number. With 4 stored, this session gets 5, and a session still holding 4 can
// be told to be an older one.
SignedInPlayer Store::beginSession(const std::string& playerId, bool newPlayer) {
    const SqlResult result = db_.run(
        "UPDATE players SET session_generation = session_generation + 1 WHERE player_id = $1 "
        "RETURNING display_name, session_generation",
        {playerId});
    if (result.rows.empty()) throw DatabaseError("a signed-in player has no record");
    SignedInPlayer player;
    player.playerId = playerId;
    player.displayName = result.rows[0].text(0);
    player.generation = result.rows[0].integer(1);
    player.newPlayer = newPlayer;
    return player;
}

// A known device goes straight to its player. For an unknown one the player is made first and the
// device row is then claimed for it; the claim decides which player counts when two instances do
// this at once.
SignedInPlayer Store::signInDevice(const std::string& deviceId, const std::string& deviceOS, std::int64_t nowMs,
                                  const std::function<bool()>& mayCreate) {
    const std::string findDevice = "SELECT player_id FROM devices WHERE device_id = $1";
    const SqlResult found = db_.run(findDevice, {deviceId});
    if (!found.rows.empty()) return beginSession(found.rows[0].text(0), false);
    // Asked only for a device not seen before; an empty mayCreate allows creation. A refusal is a
    // blank SignedInPlayer rather than an exception, and nothing has been written by then, so
    // callers must check for it.
    if (mayCreate && !mayCreate()) return SignedInPlayer{};
    const std::string playerId = newId_();
    createPlayer(playerId, kDefaultDisplayName, std::nullopt, nowMs);
    // DO NOTHING turns a lost race into a count of 0 changed rows. A plain insert would raise an
    // error instead, and PostgreSQL accepts no further statements in a transaction after one.
    const SqlResult claimed = db_.run(
        "INSERT INTO devices (device_id, player_id, device_os, first_seen_ms) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (device_id) DO NOTHING",
        {deviceId, playerId, deviceOS, nowMs});
    if (claimed.changedRows == 1) return beginSession(playerId, true);
    // Another instance made the device's player after the look-up (the insert waited for its
    // commit): that player it is, and the one made here goes again.
    db_.run("DELETE FROM players WHERE player_id = $1", {playerId});
    // The same look-up that found nothing before; now the row that stood in the insert's way names
    // the player. Both sign-ins end on that one player, each with a generation of its own.
    const SqlResult winner = db_.run(findDevice, {deviceId});
    if (winner.rows.empty()) throw DatabaseError("a device claimed by another sign-in has no player");
    return beginSession(winner.rows[0].text(0), false);
}

// Tries three things in order: the player already bound to the account, then the player now signed
// in, then a new player. The first wins even when currentPlayerId names somebody else, so an
// account never moves from one player to another here.
SignedInPlayer Store::signInSocial(const SocialAccount& account, const std::string& currentPlayerId,
                                   std::int64_t nowMs) {
    const SqlResult found = db_.run("SELECT player_id FROM players WHERE social_id = $1", {account.id});
    if (!found.rows.empty()) return beginSession(found.rows[0].text(0), false);
    if (!currentPlayerId.empty()) {
        // The test for an unbound player is part of the update, so no other bind can slip in
        // between check and write. No row changes when the player is missing or already has an
        // account, and the sign-in then falls through to a new player.
        const SqlResult joined = db_.run(
            "UPDATE players SET social_id = $2, updated_ms = $3 WHERE player_id = $1 AND social_id IS NULL",
            {currentPlayerId, account.id, nowMs});
        if (joined.changedRows == 1) return beginSession(currentPlayerId, false);
    }
    const std::string playerId = newId_();
    createPlayer(playerId, account.name.empty() ? kDefaultDisplayName : account.name, account.id, nowMs);
    return beginSession(playerId, true);
}

// Three words parted by single spaces, such as "p1 5 abc" for player p1, generation 5 and tag abc.
// readSessionNews splits at white space, so neither the id nor the tag may be empty or contain
// any.
std::string sessionNews(const SessionNews& news) {
    return news.playerId + " " + std::to_string(news.generation) + " " + news.sessionTag;
}

// Accepts exactly the form sessionNews writes. On false, news may already be partly filled and
// must not be used.
bool readSessionNews(const std::string& payload, SessionNews& news) {
    std::istringstream in(payload);
    std::string generation;
    // The generation is read as a word first, so that the whole of it can be checked: from "12x"
    // stoll takes 12 and reports 2 characters used out of 3, and the news is refused.
    if (!(in >> news.playerId >> generation >> news.sessionTag)) return false;
    std::size_t used = 0;
    try {
        news.generation = std::stoll(generation, &used);
    } catch (const std::exception&) {
        // stoll throws both for a word that is no number and for one too large for the type;
        // either counts as unreadable news.
        return false;
    }
    // The peek refuses anything after the tag, even a single trailing space.
    return used == generation.size() && in.peek() == std::char_traits<char>::eof();
}

// Belongs in the same transaction as the beginSession that gave the generation, so other instances
// never hear of a number that was rolled back. On SQLite notify does nothing.
void Store::announceSession(const SignedInPlayer& player, const std::string& sessionTag) {
    // Delivered when the transaction commits, to every server instance on this database.
    db_.notify(kSessionChannel, sessionNews({player.playerId, player.generation, sessionTag}));
}

std::int64_t Store::sessionGeneration(const std::string& playerId) {
    const SqlResult result = db_.run("SELECT session_generation FROM players WHERE player_id = $1", {playerId});
    // 0 stands for an unknown player. It cannot be mistaken for a live session, since beginSession
    // has raised the number to at least 1.
    return result.rows.empty() ? 0 : result.rows[0].integer(0);
}

// --- the player's record ---------------------------------------------------------------------

nlohmann::json Store::playerData(const std::string& playerId) {
    const SqlResult result = db_.run(
        "SELECT profile_info, time_info, game_info, social_id FROM players WHERE player_id = $1", {playerId});
    nlohmann::json data = nlohmann::json::object();
    // An unknown player and one who has uploaded nothing yet both give an empty object. Testing
    // the first column is enough because storePlayerData writes all three together.
    if (result.rows.empty() || result.rows[0].isNull(0)) return data;
    const SqlRow& row = result.rows[0];
    data[protocol::field::kProfileInfo] = readStored(row.text(0));
    data[protocol::field::kTimeInfo] = readStored(row.text(1));
    data[protocol::field::kGameInfo] = readStored(row.text(2));
    // The server knows who the player is and which account it is bound to; the copy says so,
    // whatever the device that last uploaded it believed.
    nlohmann::json& profile = data[protocol::field::kProfileInfo];
    // Stored text may be valid JSON without being an object; setting a named field on an array or
    // a number would throw.
    if (!profile.is_object()) profile = nlohmann::json::object();
    profile[protocol::field::kGsId] = playerId;
    if (!row.isNull(3)) profile[protocol::field::kFbId] = row.text(3);
    return data;
}

void Store::storePlayerData(const std::string& playerId, const std::string& profileInfo, const std::string& timeInfo,
                            const std::string& gameInfo, const std::optional<std::string>& displayName,
                            std::int64_t nowMs) {
    // Without a display name the column is left out of the update, so the name used on
    // leaderboards stays as it was. Note that the time is $6 in one statement and $5 in the other.
    if (displayName)
        db_.run("UPDATE players SET profile_info = $2, time_info = $3, game_info = $4, display_name = $5, "
                "updated_ms = $6 WHERE player_id = $1",
                {playerId, profileInfo, timeInfo, gameInfo, *displayName, nowMs});
    else
        db_.run("UPDATE players SET profile_info = $2, time_info = $3, game_info = $4, updated_ms = $5 "
                "WHERE player_id = $1",
                {playerId, profileInfo, timeInfo, gameInfo, nowMs});
}

// Keeps the best of each value separately, so late or repeated uploads cannot lower anything: 3
// stars and 900 points stored, then 2 stars and 1200 points sent, leaves 3 stars and 1200. CASE is
// used because SQLite and PostgreSQL name their greater-of-two function differently.
void Store::storeLevelEntry(const std::string& playerId, const LevelEntry& entry, std::int64_t nowMs) {
    db_.run("INSERT INTO level_entries (player_id, map_id, level_id, stars, score, earned_gems, updated_ms) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7) "
            "ON CONFLICT (player_id, map_id, level_id) DO UPDATE SET "
            "stars = CASE WHEN excluded.stars > level_entries.stars THEN excluded.stars ELSE level_entries.stars END, "
            "score = CASE WHEN excluded.score > level_entries.score THEN excluded.score ELSE level_entries.score END, "
            "earned_gems = CASE WHEN excluded.earned_gems > level_entries.earned_gems "
            "THEN excluded.earned_gems ELSE level_entries.earned_gems END, "
            "updated_ms = excluded.updated_ms",
            {playerId, entry.mapId, entry.levelId, entry.stars, entry.score, entry.earnedGems, nowMs});
}

std::optional<LevelEntry> Store::levelEntry(const std::string& playerId, std::int64_t mapId, std::int64_t levelId) {
    const SqlResult result = db_.run(
        "SELECT stars, score, earned_gems FROM level_entries WHERE player_id = $1 AND map_id = $2 AND level_id = $3",
        {playerId, mapId, levelId});
    if (result.rows.empty()) return std::nullopt;
    const SqlRow& row = result.rows[0];
    // Filled by position: the order of the selected columns must keep matching the order of
    // LevelEntry's fields.
    return LevelEntry{mapId, levelId, row.integer(0), row.integer(1), row.integer(2)};
}

// Sets the amount rather than adding to it, and unlike storeLevelEntry lets a lower value replace
// a higher one.
void Store::storeGems(const std::string& playerId, std::int64_t amount, std::int64_t nowMs) {
    db_.run("UPDATE players SET gems = $2, updated_ms = $3 WHERE player_id = $1", {playerId, amount, nowMs});
}

std::optional<std::int64_t> Store::gems(const std::string& playerId) {
    const SqlResult result = db_.run("SELECT gems FROM players WHERE player_id = $1", {playerId});
    // No amount on record is kept apart from an amount of 0.
    if (result.rows.empty() || result.rows[0].isNull(0)) return std::nullopt;
    return result.rows[0].integer(0);
}

// --- leaderboards ----------------------------------------------------------------------------

void Store::postScore(const std::string& playerId, std::int64_t map, std::int64_t level, std::int64_t score,
                      std::int64_t nowMs) {
    // Locked on PostgreSQL, so the tally moves the entry from where it really was even when
    // another instance posts for the same player at the same moment.
    const std::string find = std::string("SELECT score, reached_ms FROM level_scores WHERE map_id = $1 AND "
                                         "level_id = $2 AND player_id = $3") +
                             (db_.kind() == Database::Kind::Postgres ? " FOR UPDATE" : "");
    const SqlResult found = db_.run(find, {map, level, playerId});
    // Stays empty for a player's first score on the level, which tells the tally there is no
    // earlier entry to move.
    std::optional<ranktally::Entry> before;
    if (!found.rows.empty()) {
        before = ranktally::Entry{found.rows[0].integer(0), found.rows[0].integer(1)};
        // An equal score stops here too, so reached_ms remains the time the score was first
        // reached. That matters for ties: posting 500 again must not push the player behind others
        // with 500.
        if (before->score >= score) return;
        db_.run("UPDATE level_scores SET score = $4, reached_ms = $5 WHERE map_id = $1 AND level_id = $2 AND "
                "player_id = $3",
                {map, level, playerId, score, nowMs});
    } else {
        db_.run("INSERT INTO level_scores (map_id, level_id, player_id, score, reached_ms) VALUES ($1, $2, $3, $4, $5)",
                {map, level, playerId, score, nowMs});
    }
    // leaderboardRank counts from the tally while leaderboard reads the rows, so every change to a
    // row's score or time needs this call in the same transaction, or the two would disagree.
    ranktally::move(db_, map, level, before, {score, nowMs});
}

// Among equal scores the one reached earlier comes first, and the player id settles what is left,
// so the order is the same on every call.
std::vector<LeaderboardRow> Store::leaderboard(std::int64_t map, std::int64_t level, std::int64_t count) {
    const SqlResult result = db_.run(
        "SELECT s.player_id, p.display_name, s.score FROM level_scores s "
        "JOIN players p ON p.player_id = s.player_id "
        "WHERE s.map_id = $1 AND s.level_id = $2 "
        "ORDER BY s.score DESC, s.reached_ms, s.player_id LIMIT $3",
        {map, level, count});
    std::vector<LeaderboardRow> rows;
    rows.reserve(result.rows.size());
    for (const SqlRow& row : result.rows) rows.push_back({row.text(0), row.text(1), row.integer(2)});
    return rows;
}

std::optional<std::pair<std::int64_t, LeaderboardRow>> Store::leaderboardRank(std::int64_t map, std::int64_t level,
                                                                              const std::string& playerId) {
    const SqlResult result = db_.run(
        "SELECT p.display_name, s.score, s.reached_ms FROM level_scores s JOIN players p ON p.player_id = s.player_id "
        "WHERE s.map_id = $1 AND s.level_id = $2 AND s.player_id = $3",
        {map, level, playerId});
    if (result.rows.empty()) return std::nullopt;
    const SqlRow& row = result.rows[0];
    const ranktally::Entry entry{row.integer(1), row.integer(2)};
    // Takes score, time and player id, the three keys leaderboard sorts by; both must rank by the
    // same order. With nobody ahead the rank is 1, with four ahead it is 5.
    const std::int64_t ahead = ranktally::entriesAhead(db_, map, level, entry, playerId);
    return std::make_pair(ahead + 1, LeaderboardRow{playerId, row.text(0), entry.score});
}

// --- content ---------------------------------------------------------------------------------

std::int64_t Store::contentVersion() {
    // at(0) throws if the single version row is missing, instead of reading past an empty result.
    return db_.run("SELECT version FROM content_version WHERE singleton = 1", {}).rows.at(0).integer(0);
}

std::vector<nlohmann::json> Store::maps() {
    const SqlResult result = db_.run("SELECT map_json FROM content_maps ORDER BY map_id", {});
    std::vector<nlohmann::json> maps;
    maps.reserve(result.rows.size());
    for (const SqlRow& row : result.rows) maps.push_back(readStored(row.text(0)));
    return maps;
}

// Taken first in every content change: the version's row lock keeps two uploads on other
// connections from reading the same map and each writing back its own edit.
std::int64_t Store::bumpContentVersion() {
    return db_.run("UPDATE content_version SET version = version + 1 WHERE singleton = 1 RETURNING version", {})
        .rows.at(0)
        .integer(0);
}

// Replaces the whole stored map, its level list included; putLevel is the way to change one level
// and keep the rest.
std::int64_t Store::putMap(std::int64_t mapId, const nlohmann::json& map) {
    const std::int64_t version = bumpContentVersion();
    db_.run("INSERT INTO content_maps (map_id, map_json) VALUES ($1, $2) "
            "ON CONFLICT (map_id) DO UPDATE SET map_json = excluded.map_json",
            {mapId, protocol::writeJson(map)});
    ScoreStore(*this).recordMap(mapId, map, version);
    return version;
}

std::optional<std::int64_t> Store::putLevel(std::int64_t mapId, std::int64_t levelId, const nlohmann::json& level) {
    const std::string readMap = "SELECT map_json FROM content_maps WHERE map_id = $1";
    // An unknown map is turned away before the version is raised, so a refused upload leaves the
    // version as it was.
    if (db_.run(readMap, {mapId}).rows.empty()) return std::nullopt;
    const std::int64_t version = bumpContentVersion();
    // Read again under the version's lock: an upload that committed meanwhile is seen.
    const SqlResult found = db_.run(readMap, {mapId});
    if (found.rows.empty()) throw DatabaseError("a map vanished during a level upload");
    nlohmann::json map = readStored(found.rows[0].text(0));
    // Indexing a missing field creates it as null, which the next line then turns into an empty
    // list.
    nlohmann::json& levels = map[protocol::field::kLevelList];
    if (!levels.is_array()) levels = nlohmann::json::array();
    bool replaced = false;
    for (nlohmann::json& existing : levels) {
        const auto id = existing.find(protocol::field::kLevelId);
        // The type is checked before the value is read, because get would throw on an id stored as
        // text. The match is against the levelId argument, not an id inside the new level.
        if (id != existing.end() && id->is_number_integer() && id->get<std::int64_t>() == levelId) {
            existing = level;
            replaced = true;
            break;
        }
    }
    // A known level keeps its place in the list and a new one goes to the end: with levels 1, 2, 3
    // stored, level 2 replaces the second and level 4 becomes the fourth.
    if (!replaced) levels.push_back(level);
    db_.run("UPDATE content_maps SET map_json = $2 WHERE map_id = $1", {mapId, protocol::writeJson(map)});
    ScoreStore(*this).recordLevel(mapId, levelId, level, version);
    return version;
}

// The set mixes device ids and social ids, and a match on either is enough. An empty set means
// nobody is an author.
bool Store::isAuthor(const std::string& playerId, const std::set<std::string>& authors) {
    if (authors.empty()) return false;
    for (const SqlRow& row : db_.run("SELECT device_id FROM devices WHERE player_id = $1", {playerId}).rows)
        if (authors.count(row.text(0))) return true;
    const SqlResult social = db_.run("SELECT social_id FROM players WHERE player_id = $1", {playerId});
    return !social.rows.empty() && !social.rows[0].isNull(0) && authors.count(social.rows[0].text(0)) > 0;
}

// --- push registration -----------------------------------------------------------------------

std::string Store::registerPush(const std::string& playerId, const std::string& pushId, const std::string& deviceOS,
                                std::int64_t nowMs) {
    // Tries the update first, so a device that registers again keeps the registration id it was
    // given before; only a new pair of player and push id gets a fresh one.
    const SqlResult found = db_.run(
        "UPDATE push_registrations SET device_os = $3, updated_ms = $4 WHERE player_id = $1 AND push_id = $2 "
        "RETURNING registration_id",
        {playerId, pushId, deviceOS, nowMs});
    if (!found.rows.empty()) return found.rows[0].text(0);
    const std::string registrationId = newId_();
    db_.run("INSERT INTO push_registrations (registration_id, player_id, push_id, device_os, updated_ms) "
            "VALUES ($1, $2, $3, $4, $5)",
            {registrationId, playerId, pushId, deviceOS, nowMs});
    return registrationId;
}

// --- answers remembered for re-sent requests -------------------------------------------------

std::optional<Store::RememberedAnswer> Store::rememberedAnswer(const std::string& playerId,
                                                               const std::string& requestId) {
    const SqlResult result = db_.run(
        "SELECT fingerprint, answer FROM answered_requests WHERE player_id = $1 AND request_id = $2",
        {playerId, requestId});
    if (result.rows.empty()) return std::nullopt;
    // The fingerprint goes back with the answer so the caller can tell a request sent again from a
    // different one that reuses its id.
    return RememberedAnswer{result.rows[0].text(0), result.rows[0].text(1)};
}

void Store::rememberAnswer(const std::string& playerId, const std::string& requestId, const std::string& fingerprint,
                           const std::string& answer, std::int64_t nowMs) {
    // An id is refused for another request while its answer is remembered (the caller asks
    // first); one forgotten may be used again.
    db_.run("INSERT INTO answered_requests (player_id, request_id, fingerprint, answer, answered_ms) "
            "VALUES ($1, $2, $3, $4, $5) "
            "ON CONFLICT (player_id, request_id) DO UPDATE SET fingerprint = excluded.fingerprint, "
            "answer = excluded.answer, answered_ms = excluded.answered_ms",
            {playerId, requestId, fingerprint, answer, nowMs});
}

// Strictly earlier: with ms at 1000, an answer given at 999 goes and one given at 1000 stays.
// Returns how many were removed.
std::int64_t Store::forgetAnswersBefore(std::int64_t ms) {
    return db_.run("DELETE FROM answered_requests WHERE answered_ms < $1", {ms}).changedRows;
}

}  // namespace keloserver
