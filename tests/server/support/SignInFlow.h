#pragma once
// The identity provider's sign-in as an app and a browser do it, step by step, for the server's
// tests: a PKCE pair, the sign-in page, its form, the redirect with the code, the token.
#include <string>

#include "support/HttpClient.h"

namespace keloserver::testing {

inline constexpr const char* kTestAppId = "test-app-1";
inline constexpr const char* kTestAppSecret = "test-app-secret-0000000000000001";
inline constexpr const char* kTestRedirect = "http://127.0.0.1:45678/callback";
inline constexpr const char* kTestPassword = "test-password-1";
// What the game asks of the provider: its profile, and its friends list.
inline constexpr const char* kGameScope = "email,public_profile,user_friends";

// The settings that turn the provider on for the test app, with the cheapest password hash
// (the cost of the shipped one is a test of its own), merged with extra.
nlohmann::json identitySettings(const nlohmann::json& extra = nlohmann::json::object());

struct Pkce {
    std::string verifier;
    std::string challenge;
};
Pkce makePkce();

// The query of an authorization request of the test app.
Fields authorizeQuery(const Pkce& pkce, const std::string& state = "state-1",
                      const std::string& redirect = kTestRedirect, const std::string& scope = kGameScope);
std::string authorizeTarget(const Fields& query);

// The sign-in page as the browser got it, with what its form needs to be sent.
struct SignInPage {
    HttpAnswer answer;
    Fields hidden;       // the form's hidden fields
    std::string cookie;  // "name=value" from Set-Cookie
};
SignInPage openSignInPage(int port, const Fields& query);
// Sends the page's form with these inputs (and action=allow unless given).
HttpAnswer submitSignIn(int port, const SignInPage& page, const Fields& inputs);

// The whole sign-in of an account: the code the redirect carried ("" when none).
std::string signInForCode(int port, const Pkce& pkce, const std::string& name, const std::string& email,
                          const std::string& password = kTestPassword, const std::string& scope = kGameScope);
HttpAnswer exchangeCode(int port, const std::string& code, const std::string& verifier,
                        const std::string& redirect = kTestRedirect);
// Page, form and exchange: an access token of the account ("" when any step failed).
std::string signInForToken(int port, const std::string& name, const std::string& email,
                           const std::string& password = kTestPassword, const std::string& scope = kGameScope);

}  // namespace keloserver::testing
