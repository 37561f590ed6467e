// Playing with friends: the friends list, the friends' leaderboard, lives sent and asked for,
// the inbox, hiding from friends and unlinking the social account. Every request acts on the
// signed-in player; a friend is only ever named by the player id the friends list gave.
#include "protocol/Errors.h"
#include "protocol/Json.h"
#include "protocol/Messages.h"
#include "server/friends/FriendBoards.h"
#include "server/friends/FriendStore.h"
#include "server/net/Crypto.h"
#include "server/scores/Boards.h"
#include "server/scores/DailyChallenge.h"
#include "server/service/Handlers.h"

namespace keloserver {
namespace {

using nlohmann::json;
namespace field = protocol::field;
namespace errorcode = protocol::errorcode;

// The inbox answers its newest items; its count says how many wait in all.
constexpr std::int64_t kInboxPage = 100;
// A gift or an ask is kept this long (the day's limit needs a day of them).
constexpr std::int64_t kGiftLifeMs = 30LL * 86400 * 1000;

// Turns a fault into the error a client reads: the key names the request field to blame, or the
// gift as a whole, and the code gives the reason. Unknown and NoGift share one code, so the key
// alone tells an unknown player from an unknown gift.
json refusalOf(friends::GiftFault fault) {
    using friends::GiftFault;
    switch (fault) {
    case GiftFault::Self: return protocol::makeError(field::kUserId, errorcode::kSelf);
    case GiftFault::Unknown: return protocol::makeError(field::kUserId, errorcode::kUnknown);
    case GiftFault::NotFriend: return protocol::makeError(field::kUserId, errorcode::kNotFriend);
    case GiftFault::AlreadySent: return protocol::makeError(field::kUserId, errorcode::kAlreadySent);
    case GiftFault::AlreadyAsked: return protocol::makeError(protocol::errorkey::kGift, errorcode::kAlreadyAsked);
    case GiftFault::NoGift: return protocol::makeError(field::kGiftId, errorcode::kUnknown);
    case GiftFault::Full: return protocol::makeError(protocol::errorkey::kGift, errorcode::kFull);
    case GiftFault::None: break;
    }
    // Reached for None, which gives a JSON null and not an error. Callers therefore test for a
    // fault before asking for its refusal, or pass a fixed one.
    return nullptr;
}

json inboxItemJson(const friends::InboxItem& item) {
    return {{field::kGiftId, item.giftId},
            {field::kKind, item.kind},
            {field::kUserId, item.fromId},
            {field::kUserName, item.fromName},
            {field::kSentMs, item.sentMs}};
}

// A life sent from sender to receiver; the same answer for sendLife and an accepted ask.
StorageOutcome sendLifeOutcome(Store& store, const std::string& sender, const std::string& receiver) {
    // The clock is read once, so the cutoff, the gift's day and its sent time agree even when the
    // call runs across midnight.
    const std::int64_t now = nowMs();
    friends::FriendStore friendStore(store.database());
    // Clears rows past their 30 days for every player, not only this sender, along with equally
    // old asks and push messages.
    friendStore.forgetGiftsBefore(now - kGiftLifeMs);
    // The day is part of the gift's unique key and so sets the limit of one life a day to the same
    // friend. The random id becomes the gift's id and also begins the ids of its push messages.
    const friends::GiftFault fault =
        friendStore.sendLife(sender, receiver, scores::dayOf(now), crypto::randomHexId(16), now);
    if (fault != friends::GiftFault::None) return plan::failure(refusalOf(fault));
    return plan::scriptData({{field::kSent, receiver}});
}

// The lives of the player's stored record, and its maximum; nothing without a record.
std::optional<std::pair<std::int64_t, std::int64_t>> storedLives(Store& store, const std::string& player) {
    // Returns nothing when the record has no game section or that section is not an object, which
    // acceptGift also takes as the sign that there is nothing to write back.
    const json data = store.playerData(player);
    const auto info = data.find(field::kGameInfo);
    if (info == data.end() || !info->is_object()) return std::nullopt;
    // A missing or non-integer value counts as its fallback: a maximum stored as the text "5" or
    // as 5.0 is not read, and the default of 5 is used.
    const auto number = [&](const char* name, std::int64_t fallback) {
        const auto it = info->find(name);
        return it != info->end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
    };
    return std::make_pair(number(field::kLives, 0), number(field::kMaxLives, 5));
}

// Adds the accepted life to the stored record, so the copy agrees with the phone.
void storeLives(Store& store, const std::string& player, std::int64_t lives) {
    // Call only after storedLives returned a value for this player, since at() throws on a missing
    // section. The record is written back whole: profile and time as they were read, the game
    // section with just its lives replaced.
    const json data = store.playerData(player);
    json game = data.at(field::kGameInfo);
    game[field::kLives] = lives;
    store.storePlayerData(player, protocol::writeJson(data.at(field::kProfileInfo)),
                          protocol::writeJson(data.at(field::kTimeInfo)), protocol::writeJson(game), std::nullopt,
                          nowMs());
}

}  // namespace

namespace friends {

// The step holds its own copies of the code, ids and count, so it does not lean on the request
// when it runs.
Plan friendsLeaderboardData(const RequestView& request, const std::string& code, int map, int level,
                            std::int64_t count) {
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [code, map, level, count, player](Store& store) {
            FriendStore friendStore(store.database());
            json data = json::array();
            // Places are the row's position, counted from 1, so equal scores still get different
            // ranks: two players at 900 are 1 and 2, the one who reached it earlier first.
            std::int64_t rank = 0;
            for (const LeaderboardRow& row : friendStore.board(map, level, player, count))
                data.push_back(leaderboardRowJson(++rank, row));
            StorageOutcome outcome;
            outcome.answer = {{field::kLeaderboardShortCode, code}, {field::kData, data}};
            // The player's own entry is looked up apart from the page, so it is there even beyond
            // the count: with a count of 10 and the player 14th, the data has ten rows and this
            // entry says 14. Without a score on the level the key is left out.
            if (const auto own = friendStore.rank(map, level, player))
                outcome.answer[field::kPlayerEntry] = leaderboardRowJson(own->first, own->second);
            return outcome;
        },
        Resend::Reads);
}

}  // namespace friends

Plan getFriends(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player](Store& store) {
            friends::FriendStore friendStore(store.database());
            json list = json::array();
            for (const friends::FriendView& view : friendStore.friends(player)) {
                json entry = {{field::kUserId, view.playerId}, {field::kDisplayName, view.displayName}};
                // A friend who has opened no level has neither key, so a client must not expect
                // map and level in every entry.
                if (view.highestLevel) {
                    entry[field::kMap] = view.highestLevel->first;
                    entry[field::kLevel] = view.highestLevel->second;
                }
                list.push_back(std::move(entry));
            }
            // The hidden flag is the player's own, not a friend's: friends who hide are already
            // absent from the list.
            return plan::scriptData({{field::kFriends, std::move(list)},
                                     {field::kHidden, friendStore.hidden(player)},
                                     {field::kInboxCount, friendStore.inboxCount(player)}});
        },
        Resend::Reads);
}

Plan sendLife(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    // Read before the plan is made: at() throws when the field is absent and get() when it is not
    // a string, so neither case reaches the store.
    const std::string receiver = request.frame.at(field::kUserId).get<std::string>();
    // Run a second time, the same request would be refused as already sent although the first run
    // sent the life, so it cannot count as a mere read.
    return plan::forPlayer(
        request, [player, receiver](Store& store) { return sendLifeOutcome(store, player, receiver); },
        Resend::Remembered);
}

Plan askLives(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player](Store& store) {
            const std::int64_t now = nowMs();
            friends::FriendStore friendStore(store.database());
            friendStore.forgetGiftsBefore(now - kGiftLifeMs);
            std::int64_t asked = 0;
            // One call asks every visible friend, so it passes a prefix instead of an id: each
            // ask's id is the prefix followed by the friend's player id, and the colon parts the
            // two. A prefix "ab12:" and a friend "p7" give "ab12:p7".
            const friends::GiftFault fault =
                friendStore.askLives(player, scores::dayOf(now), crypto::randomHexId(16) + ":", now, asked);
            if (fault != friends::GiftFault::None) return plan::failure(refusalOf(fault));
            // The number of asks written, which is 0 for a player with no visible friends; that is
            // still a success.
            return plan::scriptData({{field::kAsked, asked}});
        },
        Resend::Remembered);
}

Plan getInbox(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player](Store& store) {
            friends::FriendStore friendStore(store.database());
            json items = json::array();
            for (const friends::InboxItem& item : friendStore.inbox(player, kInboxPage))
                items.push_back(inboxItemJson(item));
            // The count is taken apart from the page: with 130 gifts waiting, the answer carries
            // 100 items and a count of 130.
            return plan::scriptData(
                {{field::kInbox, std::move(items)}, {field::kInboxCount, friendStore.inboxCount(player)}});
        },
        Resend::Reads);
}

Plan acceptGift(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    const std::string giftId = request.frame.at(field::kGiftId).get<std::string>();
    // Stays empty when the client sends no count or one that is not an integer; the stored count
    // then stands in for it.
    std::optional<std::int64_t> reportedLives;
    if (request.frame.contains(field::kLives) && request.frame[field::kLives].is_number_integer())
        reportedLives = request.frame[field::kLives].get<std::int64_t>();
    return plan::forPlayer(
        request,
        [player, giftId, reportedLives](Store& store) {
            friends::FriendStore friendStore(store.database());
            // Finds only a gift addressed to this player and still waiting, so a made-up id,
            // someone else's gift and one accepted before all get the same refusal.
            const std::optional<friends::InboxItem> gift = friendStore.waitingGift(player, giftId);
            if (!gift) return plan::failure(refusalOf(friends::GiftFault::NoGift));
            if (gift->kind == friends::kAsk) {
                // Accepting an ask sends the asker a life (which settles the ask).
                StorageOutcome sent = sendLifeOutcome(store, player, gift->fromId);
                // A refusal leaves the ask in the inbox. If the player already sent this friend a
                // life today, the answer is AlreadySent and the ask can be accepted another day.
                if (sent.answer.contains(protocol::kError)) return sent;
                friendStore.settle(giftId, nowMs());
                return sent;
            }
            // The phone's count is the newest (the stored copy may trail it); the maximum is the record's.
            const auto stored = storedLives(store, player);
            const std::int64_t maxLives = stored ? stored->second : 5;
            // Order of preference: the reported count, then the stored one, then 0. With 3
            // reported, 2 stored and a maximum of 5, the player ends with 4, and 4 is stored.
            const std::int64_t lives = reportedLives ? *reportedLives : stored ? stored->first : 0;
            // Checked before the gift is settled, so a player with full lives (5 of 5) keeps the
            // gift waiting and can take it after losing one.
            if (lives >= maxLives) return plan::failure(refusalOf(friends::GiftFault::Full));
            friendStore.settle(giftId, nowMs());
            // Without a record there is no section to update; the new count then goes to the
            // client in the answer alone.
            if (stored) storeLives(store, player, lives + 1);
            return plan::scriptData({{field::kGiftId, giftId},
                                     {field::kLives, lives + 1},
                                     {field::kMaxLives, maxLives},
                                     {field::kInboxCount, friendStore.inboxCount(player)}});
        },
        Resend::Remembered);
}

// Hiding works one way: friends stop seeing this player, while the player's own list still shows
// friends who do not hide. Setting the flag to the same value again changes nothing, so a repeat
// does no harm.
Plan setFriendsHidden(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    const bool hidden = request.frame.at(field::kHidden).get<bool>();
    return plan::forPlayer(
        request,
        [player, hidden](Store& store) {
            friends::FriendStore(store.database()).setHidden(player, hidden);
            return plan::scriptData({{field::kHidden, hidden}});
        },
        Resend::Harmless);
}

Plan unlinkSocialAccount(const ServiceContext&, const RequestView& request) {
    const std::string player = request.playerId;
    return plan::forPlayer(
        request,
        [player](Store& store) {
            const SqlResult bound =
                store.database().run("SELECT social_id FROM players WHERE player_id = $1", {player});
            // No row for the player and a row with a null account both mean that nothing is
            // linked.
            if (bound.rows.empty() || bound.rows[0].isNull(0))
                return plan::failure(protocol::makeError(protocol::kEventKey, errorcode::kNotLinked));
            // Takes the account's id, not the player's; the store finds the player from it,
            // removes the friend data and then clears the link. A second run would answer
            // NotLinked.
            friends::FriendStore(store.database()).unbindAccount(bound.rows[0].text(0));
            return plan::scriptData(json::object());
        },
        Resend::Remembered);
}

}  // namespace keloserver
