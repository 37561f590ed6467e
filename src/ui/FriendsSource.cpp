/*
 * Passes the screens' questions about friends to one backend shared by the whole program, and
 * shortens names to initials. Requests other than friends go through ask, which needs an installed
 * call and a signed-in player and otherwise gives the fallback before it returns. A request with
 * an empty reply is dropped and does not reach the backend.
 */
#include "ui/FriendsSource.h"

#include <cctype>
#include <utility>

namespace {

FriendsSource::Backend& installed() {
    static FriendsSource::Backend backend;
    return backend;
}

FriendsDone offline() { return {false, "OFFLINE", -1}; }

// Runs the installed call when a social player is signed in, else answers with the fallback.
template <typename Call, typename Reply, typename Answer, typename... Args>
void ask(const Call& call, Reply reply, const Answer& fallback, Args&&... args) {
    if (!reply) return;
    if (!call || !FriendsSource::signedIn()) return reply(fallback);
    call(std::forward<Args>(args)..., std::move(reply));
}

}  // namespace

void FriendsSource::install(Backend backend) { installed() = std::move(backend); }

// Calling an empty std::function throws, so the slot is tested before it is called.
bool FriendsSource::signedIn() { return installed().signedIn && installed().signedIn(); }

// Asked even while not signed in: offline, the map shows the friends last known.
void FriendsSource::friends(Reply<FriendsList> reply) {
    if (!reply) return;
    if (!installed().friends) return reply(FriendsList{});
    installed().friends(std::move(reply));
}

void FriendsSource::inbox(Reply<InboxList> reply) { ask(installed().inbox, std::move(reply), InboxList{}); }

void FriendsSource::sendLife(const std::string& friendId, Reply<FriendsDone> reply) {
    ask(installed().sendLife, std::move(reply), offline(), friendId);
}

void FriendsSource::askLives(Reply<FriendsDone> reply) { ask(installed().askLives, std::move(reply), offline()); }

void FriendsSource::accept(const std::string& giftId, Reply<FriendsDone> reply) {
    ask(installed().accept, std::move(reply), offline(), giftId);
}

void FriendsSource::setHidden(bool hidden, Reply<FriendsDone> reply) {
    ask(installed().setHidden, std::move(reply), offline(), hidden);
}

void FriendsSource::friendsBoard(const std::string& shortCode, LeaderboardSource::Reply reply) {
    ask(installed().friendsBoard, std::move(reply), LeaderboardAnswer{}, shortCode);
}

// "ada lovelace" gives "A" at the first letter, skips to the space, then adds "L"; `most` is then
// 0 and ends the loop.
std::string FriendsSource::initials(const std::string& name, int most) {
    std::string out;
    bool atWordStart = true;
    for (std::size_t i = 0; i < name.size() && most > 0;) {
        const unsigned char lead = static_cast<unsigned char>(name[i]);
        // The lead byte tells how many bytes the letter takes: 0xC3 means 2, 0xE2 means 3. A stray
        // continuation byte counts as 1, so the loop still moves on.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const bool space = lead == ' ';
        if (atWordStart && !space) {
            if (length == 1) out += static_cast<char>(std::toupper(lead));
            else out += name.substr(i, length);
            --most;
        }
        atWordStart = space;
        i += length;
    }
    return out;
}
