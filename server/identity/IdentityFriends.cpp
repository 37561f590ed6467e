/*
 * Stores a friendship as two directed rows, one for each side, so listing friends looks up one
 * column while deleting an account has to clear both.
 */
#include "server/identity/IdentityFriends.h"

namespace keloserver::identity {

void IdentityFriends::befriend(const std::string& accountId, const std::string& otherId) {
    if (accountId == otherId) return;
    // For accounts A and B this writes (A, B) and (B, A); the conflict clause passes over a row
    // already there, so a repeated call changes nothing.
    for (const auto& [one, other] : {std::make_pair(accountId, otherId), std::make_pair(otherId, accountId)})
        db_.run("INSERT INTO identity_friends (account_id, friend_id) VALUES ($1, $2) "
                "ON CONFLICT (account_id, friend_id) DO NOTHING",
                {one, other});
}

std::vector<FriendAccount> IdentityFriends::friendsWhoPlay(const std::string& accountId, const std::string& appId) {
    // EXISTS rather than a join on the tokens keeps a friend to one row, however many tokens it
    // holds for the app.
    const SqlResult found = db_.run(
        "SELECT a.account_id, a.name FROM identity_friends f JOIN identity_accounts a ON a.account_id = f.friend_id "
        "WHERE f.account_id = $1 AND EXISTS (SELECT 1 FROM identity_tokens t WHERE t.account_id = a.account_id "
        "AND t.app_id = $2) ORDER BY a.account_id",
        {accountId, appId});
    std::vector<FriendAccount> out;
    out.reserve(found.rows.size());
    for (const SqlRow& row : found.rows) out.push_back({row.text(0), row.text(1)});
    return out;
}

void IdentityFriends::deleteAccount(const std::string& accountId) {
    db_.run("DELETE FROM identity_friends WHERE account_id = $1 OR friend_id = $1", {accountId});
    db_.run("DELETE FROM identity_tokens WHERE account_id = $1", {accountId});
    db_.run("DELETE FROM identity_codes WHERE account_id = $1", {accountId});
    // Last, after the rows that name the account.
    db_.run("DELETE FROM identity_accounts WHERE account_id = $1", {accountId});
}

}  // namespace keloserver::identity
