#pragma once
// FriendsSource: what the screens know of the player's friends and ask of them, through a slot
// the program fills at start (app/FriendsFetch.h), as LeaderboardSource's is: the screens cannot
// reach the backend client. Nothing installed, or a guest: no friends, every request answered at
// once as not done, and the screens look as they do without friends (but for an invitation to
// sign in where a friends' view would be).
//
// Every reply comes exactly once, on the main thread, possibly later: a screen that may be gone
// by then hands over a reply that checks it is still there.
#include <functional>
#include <string>
#include <vector>

#include "ui/LeaderboardSource.h"

struct FriendOnMap {
    std::string userId;
    std::string name;
    int mapId = 0;  // the highest level the friend opened; 0: only the first
    int levelId = 0;
};

struct FriendsList {
    bool known = false;  // false: offline with nothing cached, or not signed in
    std::vector<FriendOnMap> friends;
    int inboxCount = 0;
    bool hidden = false;  // the player's own hide-from-friends setting
};

struct InboxItem {
    std::string giftId;
    bool ask = false;  // a friend asks for a life (else: a life sent)
    std::string fromId;
    std::string fromName;
};

struct InboxList {
    bool known = false;
    std::vector<InboxItem> items;  // newest first
    int count = 0;
};

// How a send, an ask or an acceptance ended: done, or the server's reason ("FULL",
// "ALREADY_SENT", "ALREADY_ASKED", ...; "OFFLINE" without a connection).
struct FriendsDone {
    bool done = false;
    std::string refusal;
    int lives = -1;  // an accepted life: the lives now
};

class FriendsSource {
public:
    template <typename Answer>
    using Reply = std::function<void(const Answer&)>;

    struct Backend {
        std::function<bool()> signedIn;  // a social account's player is signed in
        // Also asked while not signed in: a social player offline gets the list last known.
        std::function<void(Reply<FriendsList>)> friends;
        std::function<void(Reply<InboxList>)> inbox;
        std::function<void(const std::string& friendId, Reply<FriendsDone>)> sendLife;
        std::function<void(Reply<FriendsDone>)> askLives;
        std::function<void(const std::string& giftId, Reply<FriendsDone>)> accept;
        std::function<void(bool hidden, Reply<FriendsDone>)> setHidden;
        LeaderboardSource::Fetch friendsBoard;  // a level's board among the player and its friends
    };

    // An empty backend takes the installed one away.
    static void install(Backend backend);

    static bool signedIn();
    static void friends(Reply<FriendsList> reply);
    static void inbox(Reply<InboxList> reply);
    static void sendLife(const std::string& friendId, Reply<FriendsDone> reply);
    static void askLives(Reply<FriendsDone> reply);
    static void accept(const std::string& giftId, Reply<FriendsDone> reply);
    static void setHidden(bool hidden, Reply<FriendsDone> reply);
    static void friendsBoard(const std::string& shortCode, LeaderboardSource::Reply reply);

    // Up to `most` initials of a name ("Ada Lovelace" -> "AL"), upper case, whole UTF-8 letters.
    static std::string initials(const std::string& name, int most = 2);
};
