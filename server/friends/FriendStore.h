#pragma once
// What the server keeps of players' friends, as operations on one database connection, inside
// the caller's transaction (as Store's are). A link is kept both ways: a row for each side, so
// either player's friends are one index away. What a friend may see of a player is only its
// display name, its highest opened level and its verified scores, and nothing at all while the
// player hides from friends; a link, a gift or an ask never outlives the social account it
// came from.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/storage/Database.h"
#include "server/storage/Store.h"

namespace keloserver::friends {

struct FriendView {
    std::string playerId;
    std::string displayName;  // as friends know it: the social account's name
    // The highest level the friend opened by won attempts, in play order (map, then level);
    // none while it has opened only the first, which is everyone's.
    std::optional<std::pair<std::int64_t, std::int64_t>> highestLevel;
};

struct InboxItem {
    std::string giftId;
    std::string kind;  // kLife or kAsk
    std::string fromId;
    std::string fromName;
    std::int64_t sentMs = 0;
};

inline constexpr const char* kLife = "life";  // a life sent, to be accepted
inline constexpr const char* kAsk = "ask";    // a friend asks for a life

enum class GiftFault { None, Self, Unknown, NotFriend, AlreadySent, AlreadyAsked, NoGift, Full };

class FriendStore {
public:
    explicit FriendStore(Database& db) : db_(db) {}

    // --- links -------------------------------------------------------------------------------
    // Makes the player's links those to the players of these social accounts (those who play),
    // both ways: links to anyone else are removed on both sides. The account's name is what its
    // friends see the player as (they know the account, not what the record calls itself).
    void relink(const std::string& playerId, const std::string& accountName,
                const std::vector<std::string>& friendAccountIds, std::int64_t nowMs);
    // Every trace of the player in friends' views and inboxes, both ways, and its setting.
    void forget(const std::string& playerId);
    // The player bound to the social account and, when there is one, its friends' traces gone
    // and the account unbound (an unlinked or a deleted social account).
    void unbindAccount(const std::string& socialAccountId);
    // Whether friendId is linked to the player and does not hide from friends.
    bool seesFriend(const std::string& playerId, const std::string& friendId);
    // The friends the player sees, by display name.
    std::vector<FriendView> friends(const std::string& playerId);

    bool hidden(const std::string& playerId);
    void setHidden(const std::string& playerId, bool hidden);

    // --- the friends' leaderboard of a level -------------------------------------------------
    // The level's verified scores of the player and the friends it sees, best first, as the
    // global board orders them.
    std::vector<LeaderboardRow> board(std::int64_t map, std::int64_t level, const std::string& playerId,
                                      std::int64_t count);
    // The player's row and rank among them.
    std::optional<std::pair<std::int64_t, LeaderboardRow>> rank(std::int64_t map, std::int64_t level,
                                                                const std::string& playerId);

    // --- lives -------------------------------------------------------------------------------
    // One life a day (UTC day "YYYY-MM-DD") from the sender to a friend it sees; answering the
    // friend's ask of any day.
    GiftFault sendLife(const std::string& senderId, const std::string& receiverId, const std::string& day,
                       const std::string& giftId, std::int64_t nowMs);
    // An ask to every friend the player sees, once a day; how many were asked in asked.
    GiftFault askLives(const std::string& playerId, const std::string& day, const std::string& idPrefix,
                       std::int64_t nowMs, std::int64_t& asked);
    // What waits for the player, newest first, at most limit of them, and how many wait.
    std::vector<InboxItem> inbox(const std::string& playerId, std::int64_t limit);
    std::int64_t inboxCount(const std::string& playerId);
    std::optional<InboxItem> waitingGift(const std::string& playerId, const std::string& giftId);
    // Settles a waiting gift of the player (accepted life or answered ask); false when it was
    // settled already.
    bool settle(const std::string& giftId, std::int64_t nowMs);
    // Gifts and asks older than the time; returns how many went.
    std::int64_t forgetGiftsBefore(std::int64_t ms);

private:
    std::vector<std::string> playersOfAccounts(const std::vector<std::string>& accountIds);
    // A push message from the sender for every push registration of the players the receivers'
    // statement selects ($1 the sender), ids made of idPrefix and the registration id.
    void notify(const std::string& receivers, const std::string& senderId, const std::string& kind,
                const std::string& idPrefix, std::int64_t nowMs);

    Database& db_;
};

}  // namespace keloserver::friends
