#pragma once
// The identity provider's friendships, as the social platforms keep them: symmetric, between
// accounts, made outside the game (here: by the test accounts file, TestAccounts.h). What the
// game may learn of them is the friends' list of the friends end point: only friends who also
// play (have once authorised the app), and only for a token granted the "user_friends"
// permission. Operations run inside the caller's transaction.
#include <string>
#include <vector>

#include "server/storage/Database.h"

namespace keloserver::identity {

inline constexpr const char* kFriendsPermission = "user_friends";

struct FriendAccount {
    std::string id;
    std::string name;
};

class IdentityFriends {
public:
    explicit IdentityFriends(Database& db) : db_(db) {}

    // Makes the two accounts friends (both ways); nothing when they are already.
    void befriend(const std::string& accountId, const std::string& otherId);
    // The account's friends who once authorised the app, by id.
    std::vector<FriendAccount> friendsWhoPlay(const std::string& accountId, const std::string& appId);
    // The account and everything of it: friendships, codes, tokens.
    void deleteAccount(const std::string& accountId);

private:
    Database& db_;
};

}  // namespace keloserver::identity
