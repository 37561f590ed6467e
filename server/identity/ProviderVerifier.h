#pragma once
// The server's check of a social sign-in against its own identity provider: the same answer
// the provider's debug_token end point gives, read from the same tables in the sign-in's own
// transaction. (Asking the end point over HTTP from inside the process would tie up a network
// thread waiting for itself.)
#include "server/config/Settings.h"
#include "server/service/SocialVerifier.h"

namespace keloserver::identity {

class ProviderVerifier final : public SocialVerifier {
public:
    explicit ProviderVerifier(const IdentitySettings& settings) : settings_(settings) {}
    // Valid, not expired, not revoked, and issued for this app.
    std::optional<SocialAccount> verify(const std::string& accessToken, Store& store) const override;
    // The friends list of the friends end point, for a token granted "user_friends".
    std::vector<std::string> friendAccountIds(const std::string& accessToken, const SocialAccount& account,
                                              Store& store) const override;

private:
    const IdentitySettings& settings_;
};

}  // namespace keloserver::identity
