/*
 * Keeps friend links, hiding, life gifts and queued push messages in SQL, and reads the friends'
 * leaderboard from the level scores. One subquery, kVisibleFriends, decides who counts as a friend
 * for the list, the board, sending and asking, so a change to it reaches all of them; it takes the
 * player as $1, which fixes that parameter in every statement built around it. Daily limits rest
 * on unique keys: an insert that changes no row means the day's turn is used. Sending and asking
 * write their rows first and then queue the notifications.
 */
#include "server/friends/FriendStore.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "protocol/Json.h"

namespace keloserver::friends {
namespace {

// Statements are prepared once per connection and kept, so lists go in chunks of one fixed
// size (the last padded by repeating an element, which the statements do not mind).
constexpr std::size_t kChunk = 100;

// Numbers run on from first: placeholders(3, 3) gives "$3, $4, $5".
std::string placeholders(std::size_t first, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += (i ? ", $" : "$") + std::to_string(first + i);
    return out;
}

template <typename Each>
void inChunks(const std::vector<std::string>& items, Each each) {
    // With 250 items, each is called three times with 100 values; the third has items 200 to 249
    // and then item 249 fifty times more. An empty list makes no call, so size() - 1 below cannot
    // wrap around.
    for (std::size_t start = 0; start < items.size(); start += kChunk) {
        std::vector<SqlValue> chunk;
        for (std::size_t i = 0; i < kChunk; ++i) chunk.emplace_back(items[std::min(start + i, items.size() - 1)]);
        each(chunk);
    }
}

// The friends a player sees: linked and not hiding. $1 is the player.
constexpr const char* kVisibleFriends =
    "SELECT l.friend_id FROM friend_links l LEFT JOIN friend_profiles v ON v.player_id = l.friend_id "
    "WHERE l.player_id = $1 AND COALESCE(v.hidden, 0) = 0";

// The receiver of a gift, as notify() takes its receivers when its id prefix ($2) is the gift's id.
constexpr const char* kGiftReceiver = "SELECT receiver_id FROM life_gifts WHERE gift_id = $2 AND sender_id = $1";

// The name friends know the player p by: its social account's, else the one its record gives.
constexpr const char* kFriendlyName =
    "COALESCE((SELECT NULLIF(n.social_name, '') FROM friend_profiles n WHERE n.player_id = p.player_id), "
    "p.display_name)";

// Play order packed into one number: maps by id, then their levels by id (ids are 31-bit).
constexpr std::int64_t kMapWeight = 2147483648LL;

// Reads columns by position: player id, name, score. A statement may select more after these, as
// rank does with the time.
LeaderboardRow rowOf(const SqlRow& row) { return {row.text(0), row.text(1), row.integer(2)}; }

// A gift with its sender's name, read by itemOf.
const std::string kGiftsWithSender = std::string("SELECT g.gift_id, g.kind, g.sender_id, ") + kFriendlyName +
                                     ", g.sent_ms FROM life_gifts g JOIN players p ON p.player_id = g.sender_id ";

// The positions follow the column list of kGiftsWithSender; change the two together.
InboxItem itemOf(const SqlRow& row) { return {row.text(0), row.text(1), row.text(2), row.text(3), row.integer(4)}; }

}  // namespace

// --- links -----------------------------------------------------------------------------------

std::vector<std::string> FriendStore::playersOfAccounts(const std::vector<std::string>& accountIds) {
    // The set gives each player once, even when an account is listed twice and falls into
    // different chunks, and returns them sorted.
    std::set<std::string> players;
    const std::string sql =
        "SELECT player_id FROM players WHERE social_id IN (" + placeholders(1, kChunk) + ")";
    inChunks(accountIds, [&](const std::vector<SqlValue>& chunk) {
        for (const SqlRow& row : db_.run(sql, chunk).rows) players.insert(row.text(0));
    });
    return {players.begin(), players.end()};
}

// Makes the player's links match the given list by working out the difference. With A and B linked
// and B and C wanted, A is removed, C is added, and B keeps its row and its linked time.
void FriendStore::relink(const std::string& playerId, const std::string& accountName,
                         const std::vector<std::string>& friendAccountIds, std::int64_t nowMs) {
    // A first link starts visible. On a later one only the name is replaced, so a player who chose
    // to hide stays hidden.
    db_.run("INSERT INTO friend_profiles (player_id, social_name, hidden) VALUES ($1, $2, 0) "
            "ON CONFLICT (player_id) DO UPDATE SET social_name = excluded.social_name",
            {playerId, accountName});
    std::vector<std::string> wanted = playersOfAccounts(friendAccountIds);
    // Drops the player, in case the list holds the player's own account; otherwise the player
    // would become their own friend.
    wanted.erase(std::remove(wanted.begin(), wanted.end(), playerId), wanted.end());
    // Reading one direction is enough, because links are added and deleted as pairs.
    std::set<std::string> linked;
    for (const SqlRow& row : db_.run("SELECT friend_id FROM friend_links WHERE player_id = $1", {playerId}).rows)
        linked.insert(row.text(0));
    const std::set<std::string> keep(wanted.begin(), wanted.end());
    // Both rows must go, or the former friend would still see this player.
    for (const std::string& gone : linked)
        if (!keep.count(gone))
            db_.run("DELETE FROM friend_links WHERE (player_id = $1 AND friend_id = $2) OR "
                    "(player_id = $2 AND friend_id = $1)",
                    {playerId, gone});
    std::vector<std::string> added;
    for (const std::string& id : wanted)
        if (!linked.count(id)) added.push_back(id);
    if (added.empty()) return;
    // Both rows of each link: (player, friend) and (friend, player).
    std::string values;
    // Builds 200 rows for 100 friends. $1 is the player and $2 the time, so friends take $3 to
    // $102; the first pair reads ($1, $3, $2), ($3, $1, $2).
    for (std::size_t i = 0; i < kChunk; ++i)
        values += (i ? ", " : "") + std::string("($1, $") + std::to_string(i + 3) + ", $2), ($" +
                  std::to_string(i + 3) + ", $1, $2)";
    const std::string sql = "INSERT INTO friend_links (player_id, friend_id, linked_ms) VALUES " + values +
                            " ON CONFLICT (player_id, friend_id) DO NOTHING";
    // The padding of the last chunk repeats rows within one statement, and DO NOTHING lets the
    // repeats pass.
    inChunks(added, [&](const std::vector<SqlValue>& chunk) {
        // The order must match the numbering above: player, time, then the chunk.
        std::vector<SqlValue> params{playerId, nowMs};
        params.insert(params.end(), chunk.begin(), chunk.end());
        db_.run(sql, params);
    });
}

// Clears everything friend play holds on the player, in both directions for links and gifts, so
// friends lose the link and any waiting life from this player too. The player's own row and scores
// stay.
void FriendStore::forget(const std::string& playerId) {
    db_.run("DELETE FROM friend_links WHERE player_id = $1 OR friend_id = $1", {playerId});
    db_.run("DELETE FROM life_gifts WHERE sender_id = $1 OR receiver_id = $1", {playerId});
    db_.run("DELETE FROM life_asks WHERE player_id = $1", {playerId});
    // The choice to hide goes with the profile, so the player counts as visible until it is set
    // again.
    db_.run("DELETE FROM friend_profiles WHERE player_id = $1", {playerId});
    db_.run("DELETE FROM push_outbox WHERE player_id = $1", {playerId});
}

void FriendStore::unbindAccount(const std::string& socialAccountId) {
    const SqlResult bound = db_.run("SELECT player_id FROM players WHERE social_id = $1", {socialAccountId});
    // An account bound to no player is not an error; there is nothing to undo.
    if (bound.rows.empty()) return;
    const std::string playerId = bound.rows[0].text(0);
    forget(playerId);
    db_.run("UPDATE players SET social_id = NULL WHERE player_id = $1", {playerId});
}

// Tests one direction: the friend must be linked and not hiding, while the player's own flag plays
// no part. The condition can simply be appended because kVisibleFriends ends inside its WHERE
// clause.
bool FriendStore::seesFriend(const std::string& playerId, const std::string& friendId) {
    return !db_.run(std::string(kVisibleFriends) + " AND l.friend_id = $2", {playerId, friendId}).rows.empty();
}

std::vector<FriendView> FriendStore::friends(const std::string& playerId) {
    // The highest level is the maximum of map and level packed into one number, so a later map
    // beats any level of an earlier one. Friends with the same name are ordered by id, which keeps
    // the list stable between calls.
    const SqlResult found = db_.run(
        std::string("SELECT p.player_id, ") + kFriendlyName + " AS friendly, (SELECT MAX(o.map_id * " +
            std::to_string(kMapWeight) + " + o.level_id) FROM opened_levels o WHERE o.player_id = p.player_id) "
            "FROM players p WHERE p.player_id IN (" + kVisibleFriends + ") ORDER BY friendly, p.player_id",
        {playerId});
    std::vector<FriendView> out;
    out.reserve(found.rows.size());
    for (const SqlRow& row : found.rows) {
        FriendView view{row.text(0), row.text(1), std::nullopt};
        // Unpacks the pair: map 2, level 7 is stored as 2 * 2147483648 + 7 = 4294967303; dividing
        // gives 2 and the remainder 7. The value is null for a friend with no opened level.
        if (!row.isNull(2)) view.highestLevel = std::make_pair(row.integer(2) / kMapWeight, row.integer(2) % kMapWeight);
        out.push_back(std::move(view));
    }
    return out;
}

// A player without a profile row is visible, the same reading the COALESCE in kVisibleFriends
// gives.
bool FriendStore::hidden(const std::string& playerId) {
    const SqlResult found = db_.run("SELECT hidden FROM friend_profiles WHERE player_id = $1", {playerId});
    return !found.rows.empty() && found.rows[0].integer(0) != 0;
}

void FriendStore::setHidden(const std::string& playerId, bool hide) {
    // Works for a player who has never linked an account, by making the row. An existing row keeps
    // its social name; the flag is stored as 0 or 1.
    db_.run("INSERT INTO friend_profiles (player_id, social_name, hidden) VALUES ($1, '', $2) "
            "ON CONFLICT (player_id) DO UPDATE SET hidden = excluded.hidden",
            {playerId, static_cast<std::int64_t>(hide ? 1 : 0)});
}

// --- the friends' leaderboard ----------------------------------------------------------------

std::vector<LeaderboardRow> FriendStore::board(std::int64_t map, std::int64_t level, const std::string& playerId,
                                               std::int64_t count) {
    // $1 is the player, as kVisibleFriends takes it.
    const SqlResult found = db_.run(
        std::string("SELECT s.player_id, ") + kFriendlyName +
            ", s.score FROM level_scores s JOIN players p ON p.player_id = s.player_id WHERE s.map_id = $2 "
            "AND s.level_id = $3 AND (s.player_id = $1 OR s.player_id IN (" +
            kVisibleFriends + ")) ORDER BY s.score DESC, s.reached_ms, s.player_id LIMIT $4",
        {playerId, map, level, count});
    // The query's order is kept, since the caller numbers the rows by position.
    std::vector<LeaderboardRow> rows;
    for (const SqlRow& row : found.rows) rows.push_back(rowOf(row));
    return rows;
}

// The rank is one more than the number of visible friends ahead. "Ahead" must follow the board's
// ORDER BY (higher score, then earlier time, then smaller id), or this entry would disagree with
// the player's row on the board.
std::optional<std::pair<std::int64_t, LeaderboardRow>> FriendStore::rank(std::int64_t map, std::int64_t level,
                                                                         const std::string& playerId) {
    const SqlResult own = db_.run(
        std::string("SELECT s.player_id, ") + kFriendlyName + ", s.score, s.reached_ms FROM level_scores s "
        "JOIN players p ON p.player_id = s.player_id WHERE s.map_id = $2 AND s.level_id = $3 AND s.player_id = $1",
        {playerId, map, level});
    if (own.rows.empty()) return std::nullopt;
    const std::int64_t score = own.rows[0].integer(2);
    const std::int64_t reached = own.rows[0].integer(3);
    // For a score of 500 reached at 2000, friends with 700, with 500 at 1500 and with 500 at 2500
    // give two ahead and rank 3. The player is not among the visible friends and so is not
    // counted.
    const SqlResult ahead = db_.run(
        std::string("SELECT COUNT(*) FROM level_scores s WHERE s.map_id = $2 AND s.level_id = $3 "
                    "AND s.player_id IN (") +
            kVisibleFriends +
            ") AND (s.score > $4 OR (s.score = $4 AND (s.reached_ms < $5 OR (s.reached_ms = $5 AND s.player_id < $1))))",
        {playerId, map, level, score, reached});
    return std::make_pair(ahead.rows[0].integer(0) + 1, rowOf(own.rows[0]));
}

// --- lives -----------------------------------------------------------------------------------

GiftFault FriendStore::sendLife(const std::string& senderId, const std::string& receiverId, const std::string& day,
                                const std::string& giftId, std::int64_t nowMs) {
    // The order of the checks decides which refusal is given. A friend who hides passes the second
    // and fails the third, so the answer is NotFriend.
    if (senderId == receiverId) return GiftFault::Self;
    if (db_.run("SELECT 1 FROM players WHERE player_id = $1", {receiverId}).rows.empty()) return GiftFault::Unknown;
    if (!seesFriend(senderId, receiverId)) return GiftFault::NotFriend;
    // The insert itself is the test of the daily limit, with no separate look beforehand, so two
    // sends at once cannot both succeed. A life already accepted still counts, because settling
    // leaves its row in place.
    const SqlResult sent = db_.run(
        "INSERT INTO life_gifts (gift_id, kind, sender_id, receiver_id, day, sent_ms) VALUES ($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT (kind, sender_id, receiver_id, day) DO NOTHING",
        {giftId, std::string(kLife), senderId, receiverId, day, nowMs});
    if (sent.changedRows == 0) return GiftFault::AlreadySent;
    // A life sent answers whatever the friend asked of the sender.
    db_.run("UPDATE life_gifts SET settled_ms = $3 WHERE kind = 'ask' AND sender_id = $2 AND receiver_id = $1 "
            "AND settled_ms IS NULL",
            {senderId, receiverId, nowMs});
    // Must follow the insert: kGiftReceiver looks the receiver up in the gift's own row, using the
    // id passed here as the prefix.
    notify(kGiftReceiver, senderId, kLife, giftId, nowMs);
    return GiftFault::None;
}

GiftFault FriendStore::askLives(const std::string& playerId, const std::string& day, const std::string& idPrefix,
                                std::int64_t nowMs, std::int64_t& asked) {
    asked = 0;
    // Takes the day's turn before any ask is written; a second call on that day stops at this row.
    const SqlResult taken = db_.run(
        "INSERT INTO life_asks (player_id, day, asked_ms) VALUES ($1, $2, $3) ON CONFLICT (player_id, day) DO NOTHING",
        {playerId, day, nowMs});
    if (taken.changedRows == 0) return GiftFault::AlreadyAsked;
    // WHERE 1 = 1 is needed by SQLite, which would otherwise read the ON of ON CONFLICT as a join
    // condition of the SELECT. The number of rows inserted is the number of friends asked.
    asked = db_.run(std::string("INSERT INTO life_gifts (gift_id, kind, sender_id, receiver_id, day, sent_ms) "
                                "SELECT CAST($2 AS TEXT) || f.friend_id, 'ask', $1, f.friend_id, $3, $4 FROM (") +
                        kVisibleFriends + ") f WHERE 1 = 1 ON CONFLICT (kind, sender_id, receiver_id, day) DO NOTHING",
                    {playerId, idPrefix, day, nowMs})
                .changedRows;
    notify(kVisibleFriends, playerId, kAsk, idPrefix, nowMs);
    return GiftFault::None;
}

// The receivers argument is SQL text placed into the statement, so pass only a constant query that
// yields player ids; it may use $1 for the sender and $2 for the prefix.
void FriendStore::notify(const std::string& receivers, const std::string& senderId, const std::string& kind,
                         const std::string& idPrefix, std::int64_t nowMs) {
    const SqlResult name =
        db_.run(std::string("SELECT ") + kFriendlyName + " FROM players p WHERE p.player_id = $1", {senderId});
    // The message is built once and is the same for all receivers. The insert then makes a row per
    // registration: a friend with two registered devices gets two, one with none gets none.
    const std::string message =
        protocol::writeJson({{"kind", kind}, {"fromName", name.rows.empty() ? "" : name.rows[0].text(0)}});
    // $1 is the sender, as the receivers' statement takes it.
    db_.run("INSERT INTO push_outbox (message_id, registration_id, player_id, push_id, message, created_ms) "
            "SELECT CAST($2 AS TEXT) || r.registration_id, r.registration_id, r.player_id, r.push_id, $3, $4 "
            "FROM push_registrations r WHERE r.player_id IN (" + receivers + ")",
            {senderId, idPrefix, message, nowMs});
}

// Newest first, with the id settling equal times, as for a round of asks that arrives with one
// timestamp.
std::vector<InboxItem> FriendStore::inbox(const std::string& playerId, std::int64_t limit) {
    const SqlResult found = db_.run(std::string(kGiftsWithSender) +
                                        "WHERE g.receiver_id = $1 AND g.settled_ms IS NULL "
                                        "ORDER BY g.sent_ms DESC, g.gift_id LIMIT $2",
                                    {playerId, limit});
    std::vector<InboxItem> items;
    for (const SqlRow& row : found.rows) items.push_back(itemOf(row));
    return items;
}

std::int64_t FriendStore::inboxCount(const std::string& playerId) {
    // COUNT returns a row even when nothing matches, so reading the first row needs no check.
    return db_.run("SELECT COUNT(*) FROM life_gifts WHERE receiver_id = $1 AND settled_ms IS NULL", {playerId})
        .rows[0]
        .integer(0);
}

// All three conditions matter: the id picks the gift, the receiver keeps a player to their own
// inbox, and the null time leaves out what was settled before.
std::optional<InboxItem> FriendStore::waitingGift(const std::string& playerId, const std::string& giftId) {
    const SqlResult found = db_.run(std::string(kGiftsWithSender) +
                                        "WHERE g.gift_id = $1 AND g.receiver_id = $2 AND g.settled_ms IS NULL",
                                    {giftId, playerId});
    if (found.rows.empty()) return std::nullopt;
    return itemOf(found.rows[0]);
}

// True only for the call that settles the gift. A repeat matches no row, so the first settling
// time stands.
bool FriendStore::settle(const std::string& giftId, std::int64_t nowMs) {
    return db_.run("UPDATE life_gifts SET settled_ms = $2 WHERE gift_id = $1 AND settled_ms IS NULL", {giftId, nowMs})
               .changedRows == 1;
}

// Removes rows strictly older than the cutoff, for all players and whether settled or not; a row
// sent exactly at it stays. Each of the three tables goes by its own time column, and the result
// counts the gifts alone.
std::int64_t FriendStore::forgetGiftsBefore(std::int64_t ms) {
    const std::int64_t gifts = db_.run("DELETE FROM life_gifts WHERE sent_ms < $1", {ms}).changedRows;
    db_.run("DELETE FROM life_asks WHERE asked_ms < $1", {ms});
    db_.run("DELETE FROM push_outbox WHERE created_ms < $1", {ms});
    return gifts;
}

}  // namespace keloserver::friends
