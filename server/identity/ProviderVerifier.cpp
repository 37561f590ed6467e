/*
 * Looks the access token up in the identity tables through the caller's own database handle, then
 * accepts it only if it is valid now and its app id equals the configured one.
 */
#include "server/identity/ProviderVerifier.h"

#include "server/identity/IdentityStore.h"
#include "server/net/Crypto.h"
#include "server/storage/StorageWorker.h"

namespace keloserver::identity {

std::optional<SocialAccount> ProviderVerifier::verify(const std::string& accessToken, Store& store) const {
    const TokenInfo info = IdentityStore(store.database()).inspect(accessToken, nowMs());
    if (!info.valid || !crypto::constantTimeEquals(info.appId, settings_.appId)) return std::nullopt;
    return SocialAccount{info.accountId, info.accountName};
}

}  // namespace keloserver::identity
