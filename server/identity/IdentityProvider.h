#pragma once
// The development identity provider: the sign-in of a native app with OAuth 2.0 authorization
// codes, PKCE (S256 only) and a loopback redirect, served over plain HTTP beside the game's
// WebSocket. End points, under /identity/:
//   GET  authorize    the sign-in page, for a request of the app (client_id = the app id)
//   POST authorize    the page's form: the account's address and password (the first sign-in
//                     of an address makes the account with it), then a redirect to the app's
//                     loopback listener with a single-use code
//   POST token        a code and its verifier for an access token
//   GET  debug_token  what a token stands for, in the social graph's shape; only for the
//                     configured app, which proves itself with "APP_ID|APP_SECRET"
//   GET  me           {"name", "id"} of the token's account
//   GET  me/friends   the account's friends who also play, in the social graph's shape
//                     ({"data": [{"id", "name"}], "summary": {"total_count"}}), for a token
//                     granted "user_friends" (IdentityFriends.h)
//   POST revoke       ends a token
//   POST delete_account  deletes the token's account, and the game's links of it, as a
//                     platform's data-deletion call-back would
// At start it makes the test accounts of the settings that it has not yet, with their
// friendships.
// Everything it keeps is in the server's database (IdentityStore.h); the form's request is
// carried in the page itself, signed, so any instance on the database can take the form.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/config/Settings.h"
#include "server/identity/IdentityStore.h"
#include "server/net/AddressRateLimiter.h"
#include "server/net/HttpRoute.h"
#include "server/net/UrlForm.h"
#include "server/storage/StorageWorker.h"

namespace keloserver::identity {

inline constexpr std::string_view kPathPrefix = "/identity/";

class IdentityProvider final : public HttpRoute {
public:
    IdentityProvider(const IdentitySettings& settings, StoragePool& storage);

    bool serves(std::string_view path) const override { return path.substr(0, kPathPrefix.size()) == kPathPrefix; }
    void serve(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) override;

private:
    void showSignIn(const HttpRequest& request, HttpReply reply);
    void takeSignIn(const HttpRequest& request, const std::string& peerAddress, HttpReply reply);
    void exchangeCode(const HttpRequest& request, HttpReply reply);
    void inspectToken(const HttpRequest& request, HttpReply reply);
    void describeAccount(const HttpRequest& request, HttpReply reply);
    void revokeToken(const HttpRequest& request, HttpReply reply);
    void listFriends(const HttpRequest& request, HttpReply reply);
    void deleteAccount(const HttpRequest& request, HttpReply reply);
    void makeTestAccounts();
    // Runs work on storage for the account of a valid token of this app and answers what it
    // returns (403 when that holds an "error"), or the graph's refusal of the token.
    void forAccount(const std::string& token, bool writes, HttpReply reply,
                    std::function<nlohmann::json(Store& store, const TokenInfo& info)> work);

    std::string formSignature(const FormFields& hidden) const;

    const IdentitySettings& settings_;
    StoragePool& storage_;
    const std::string formKey_;  // signs the forms, derived from the app secret
    // Sign-in attempts by network address and by account (its e-mail address), and accounts
    // made by network address: what a guesser of passwords or a maker of accounts runs into.
    AddressRateLimiter attemptsByAddress_;
    AddressRateLimiter attemptsByAccount_;
    AddressRateLimiter newAccountsByAddress_;
};

}  // namespace keloserver::identity
