#pragma once
// Turns a social sign-in's access token into the account it stands for. The identity provider
// decides; the server never takes a client's word for an account id.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/config/Settings.h"
#include "server/storage/Store.h"

namespace keloserver {

class SocialVerifier {
public:
    virtual ~SocialVerifier() = default;
    // The account, or nothing when the token is not one the provider vouches for. Runs on a
    // storage worker inside the sign-in's transaction, so a verifier may read the database;
    // it may run twice and must touch nothing outside the store.
    virtual std::optional<SocialAccount> verify(const std::string& accessToken, Store& store) const = 0;
    // The ids of the account's friends who also play, as the provider's friends list gives them
    // to this token (none without its permission); asked right after a verify that succeeded,
    // in the same transaction. A provider without friends lists has none.
    virtual std::vector<std::string> friendAccountIds(const std::string& accessToken, const SocialAccount& account,
                                                      Store& store) const {
        (void)accessToken, (void)account, (void)store;
        return {};
    }
};

// A fixed table of tokens (the "social_accounts" setting), for tests and local development.
// An empty table refuses every token.
class FixedSocialVerifier final : public SocialVerifier {
public:
    explicit FixedSocialVerifier(std::map<std::string, KnownAccount> accounts) : accounts_(std::move(accounts)) {}
    std::optional<SocialAccount> verify(const std::string& accessToken, Store& store) const override;

private:
    std::map<std::string, KnownAccount> accounts_;
};

}  // namespace keloserver
