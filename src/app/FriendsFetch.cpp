/*
 * Connects the friends screens to the backend through a set of functions that install() fills in
 * and hands to FriendsSource. Requests check for a connection and a session and answer at once
 * when either is missing; otherwise the reply waits in the call-backs given to GSHelper. Answers
 * are read leniently from JSON into plain lists, and the last readable friends list is stored so
 * it can stand in when the backend cannot be asked or fails.
 */
#include "app/FriendsFetch.h"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/LeaderboardFetch.h"
#include "backend/GSHelper.h"
#include "engine/UserDefaults.h"
#include "player/Player.h"
#include "sdk/backend/WireNames.h"
#include "services/FBHelper.h"
#include "services/LocalNotification.h"
#include "ui/FriendsSource.h"

namespace {
namespace field = sdk::backend::field;
using Response = sdk::backend::Response;
using Connection = sdk::backend::Connection;

// The last friends list the backend gave, as its JSON: what the map shows offline.
constexpr const char* kCacheKey = "FriendsOnMap";

// A missing field, a value of another type and a parent that is no object all read as "", so
// callers need test only for emptiness.
std::string textOf(const nlohmann::json& value, const char* name) {
    const auto it = value.find(name);
    return it != value.end() && it->is_string() ? it->get<std::string>() : "";
}

// Only whole numbers count: 7 reads as 7, while 7.5, "7" and a missing field read as 0.
int numberOf(const nlohmann::json& value, const char* name) {
    const auto it = value.find(name);
    return it != value.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// The array under the name, or null when the data holds none.
const nlohmann::json* arrayIn(const nlohmann::json& data, const char* name) {
    if (!data.is_object()) return nullptr;
    const auto it = data.find(name);
    return it != data.end() && it->is_array() ? &*it : nullptr;
}

// The script data of getFriends, read; entries without an id are left out.
FriendsList readFriends(const nlohmann::json& data) {
    FriendsList list;
    const nlohmann::json* friends = arrayIn(data, field::kFriends);
    if (!friends) return list;
    // Set as soon as the array exists, even an empty one, so having no friends differs from an
    // answer that could not be read.
    list.known = true;
    for (const nlohmann::json& entry : *friends) {
        if (!entry.is_object() || textOf(entry, field::kUserId).empty()) continue;
        list.friends.push_back({textOf(entry, field::kUserId), textOf(entry, field::kDisplayName),
                                numberOf(entry, field::kMap), numberOf(entry, field::kLevel)});
    }
    list.inboxCount = numberOf(data, field::kInboxCount);
    const auto hidden = data.find(field::kHidden);
    list.hidden = hidden != data.end() && hidden->is_boolean() && hidden->get<bool>();
    return list;
}

FriendsList cachedFriends() {
    // With exceptions off, text that does not parse yields a discarded value, which is no object;
    // readFriends then returns a list it has not marked known, just as for the default "{}".
    const nlohmann::json cached =
        nlohmann::json::parse(engine::UserDefaults::getInstance().getStringForKey(kCacheKey, "{}"), nullptr, false);
    FriendsList list = readFriends(cached);
    list.inboxCount = 0;  // what waited then may be gone
    return list;
}

InboxList readInbox(const nlohmann::json& data) {
    InboxList list;
    const nlohmann::json* items = arrayIn(data, field::kInbox);
    if (!items) return list;
    list.known = true;
    for (const nlohmann::json& entry : *items) {
        if (!entry.is_object() || textOf(entry, field::kGiftId).empty()) continue;
        list.items.push_back({textOf(entry, field::kGiftId), textOf(entry, field::kKind) == "ask",
                              textOf(entry, field::kUserId), textOf(entry, field::kUserName)});
    }
    // The count is the backend's own number, not the size of items, which may be smaller after
    // entries without a gift id are dropped.
    list.count = numberOf(data, field::kInboxCount);
    return list;
}

// The error's first code ("FULL" of {"gift": "FULL"}), "ERROR" when it has none.
std::string refusalOf(const Response& response) {
    // nlohmann::json keeps object keys sorted, so "first" means first by key: {"user": "GONE",
    // "gift": "FULL"} gives "FULL". The "detail" entry and values that are not text are passed
    // over.
    const nlohmann::json& error = response.get(sdk::backend::kError);
    if (error.is_object())
        for (const auto& [key, value] : error.items())
            if (value.is_string() && key != "detail") return value.get<std::string>();
    return "ERROR";
}

using DoneReply = FriendsSource::Reply<FriendsDone>;

// A call-back pair that answers the reply once, done or refused.
std::pair<GSHelper::ResponseCallback, GSHelper::ResponseCallback> doneCallbacks(DoneReply reply,
                                                                                std::function<void(FriendsDone&, const Response&)> onDone = {}) {
    // Either call-back may be the one that runs, so both hold the same reply through one shared
    // pointer.
    auto shared = std::make_shared<DoneReply>(std::move(reply));
    GSHelper::ResponseCallback ok = [shared, onDone](Connection&, const Response& response) {
        // An answer can arrive through the success call-back and still carry errors, so it is
        // turned into a refusal here.
        if (response.getHasErrors()) return (*shared)({false, refusalOf(response), -1});
        FriendsDone done{true, "", -1};
        if (onDone) onDone(done, response);
        (*shared)(done);
    };
    GSHelper::ResponseCallback failed = [shared](Connection&, const Response& response) {
        (*shared)({false, refusalOf(response), -1});
    };
    return {ok, failed};
}

bool online() { return InternetStatus::hasInternetConnection() && GSHelper::getInstance()->getIsAuth(); }

void fetchFriends(FriendsSource::Reply<FriendsList> reply) {
    // Without a social login the stored list is not used and the caller gets a blank one; logged
    // in but offline, it gets the stored one.
    if (!FBHelper::getInstance()->isLoggedIn()) return reply(FriendsList{});
    if (!online()) return reply(cachedFriends());
    auto shared = std::make_shared<FriendsSource::Reply<FriendsList>>(std::move(reply));
    GSHelper::getInstance()->getFriends(
        [shared](Connection&, const Response& response) {
            const FriendsList list = readFriends(response.getScriptData());
            // Only a readable list replaces the stored one; an answer without the friends array
            // leaves it in place and is answered from it.
            if (list.known) engine::UserDefaults::getInstance().setStringForKey(kCacheKey, response.getScriptData().dump());
            (*shared)(list.known ? list : cachedFriends());
        },
        [shared](Connection&, const Response&) { (*shared)(cachedFriends()); });
}

// Nothing is stored for the inbox: offline or after a failure the caller gets a default InboxList
// rather than an older one.
void fetchInbox(FriendsSource::Reply<InboxList> reply) {
    if (!online()) return reply(InboxList{});
    auto shared = std::make_shared<FriendsSource::Reply<InboxList>>(std::move(reply));
    GSHelper::getInstance()->getInbox(
        [shared](Connection&, const Response& response) { (*shared)(readInbox(response.getScriptData())); },
        [shared](Connection&, const Response&) { (*shared)(InboxList{}); });
}

FriendsDone offlineDone() { return {false, "OFFLINE", -1}; }

}  // namespace

namespace friendsfetch {

void install() {
    FriendsSource::Backend backend;
    backend.signedIn = [] { return FBHelper::getInstance()->isLoggedIn() && GSHelper::getInstance()->getIsAuth(); };
    backend.friends = &fetchFriends;
    backend.inbox = &fetchInbox;
    backend.sendLife = [](const std::string& friendId, DoneReply reply) {
        if (!online()) return reply(offlineDone());
        const auto [ok, failed] = doneCallbacks(std::move(reply));
        GSHelper::getInstance()->sendLife(friendId, ok, failed);
    };
    backend.askLives = [](DoneReply reply) {
        if (!online()) return reply(offlineDone());
        const auto [ok, failed] = doneCallbacks(std::move(reply));
        GSHelper::getInstance()->askLives(ok, failed);
    };
    backend.accept = [](const std::string& giftId, DoneReply reply) {
        if (!online()) return reply(offlineDone());
        const auto [ok, failed] = doneCallbacks(std::move(reply), [](FriendsDone& done, const Response& response) {
            // A life accepted (an ask accepted sends one instead): added here too, up to the cap.
            if (response.getScriptData().contains(field::kLives)) {
                // The life must be added before the count is read, so that done.lives holds the
                // total after the gift.
                Player::getInstance()->addLife(1, false);
                done.lives = Player::getInstance()->gameInfo().lives;
            }
        });
        // The count sent is the one held when the request leaves, before the gift's life is added:
        // with 3 lives, 3 is sent, and the answer may then raise it to 4.
        GSHelper::getInstance()->acceptGift(giftId, Player::getInstance()->gameInfo().lives, ok, failed);
    };
    backend.setHidden = [](bool hidden, DoneReply reply) {
        if (!online()) return reply(offlineDone());
        const auto [ok, failed] = doneCallbacks(std::move(reply));
        GSHelper::getInstance()->setFriendsHidden(hidden, ok, failed);
    };
    backend.friendsBoard = [](const std::string& shortCode, LeaderboardSource::Reply reply) {
        leaderboardfetch::fetchFriends(shortCode, std::move(reply));
    };
    FriendsSource::install(std::move(backend));
}

}  // namespace friendsfetch
