/*
 * Answers the game's sign-in from the provider's own tables, through the Store that the caller
 * passes in. Both methods inspect the token afresh, so neither relies on the other having run
 * first.
 */
#include "server/identity/ProviderVerifier.h"

#include "server/identity/IdentityFriends.h"
#include "server/identity/IdentityStore.h"
#include "server/net/Crypto.h"
#include "server/storage/StorageWorker.h"

namespace keloserver::identity {

std::optional<SocialAccount> ProviderVerifier::verify(const std::string& accessToken, Store& store) const {
    const TokenInfo info = IdentityStore(store.database()).inspect(accessToken, nowMs());
    // A valid token issued for another app is refused too.
    if (!info.valid || !crypto::constantTimeEquals(info.appId, settings_.appId)) return std::nullopt;
    return SocialAccount{info.accountId, info.accountName};
}

std::vector<std::string> ProviderVerifier::friendAccountIds(const std::string& accessToken, const SocialAccount& account,
                                                           Store& store) const {
    const TokenInfo info = IdentityStore(store.database()).inspect(accessToken, nowMs());
    // The token must also belong to the given account, so one player's token cannot list another's
    // friends. A refusal looks the same as having no friends: an empty list.
    if (!info.valid || info.accountId != account.id || !scopeHolds(info.scope, kFriendsPermission)) return {};
    std::vector<std::string> ids;
    for (const FriendAccount& friendAccount : IdentityFriends(store.database()).friendsWhoPlay(account.id, settings_.appId))
        ids.push_back(friendAccount.id);
    return ids;
}

}  // namespace keloserver::identity
