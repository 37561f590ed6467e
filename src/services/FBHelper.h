#pragma once
// Facebook sign-in for the game, over the social-login service (sdk/social/SocialLogin.h). A
// process-wide single instance, created on first use and never destroyed; every getInstance()
// makes it the service's listener again, in case another listener was set in between.
//
// A granted access token goes to the handler the entrance registers (it binds the account
// with the backend). The token is the player's secret: it is handed on and never logged.
#include <functional>
#include <string>
#include <utility>

#include "sdk/social/SocialLogin.h"

class FBHelper : public sdk::SocialLoginListener {
public:
    using AccessTokenHandler = std::function<void(const std::string& token)>;

    static constexpr const char* kMeTag = "me";
    static constexpr const char* kLoginFailedTitle = "login failed";

    static FBHelper* getInstance();

    // Where a granted token goes; null drops tokens (logged, without the token).
    void setAccessTokenHandler(AccessTokenHandler handler) { tokenHandler_ = std::move(handler); }

    // Signed out: asks the service to sign in with the read permissions "email" and
    // "public_profile". Already signed in: asks the graph for "me" (GET, no parameters, tag
    // "me"); a reply that names the player shows the session is alive, and its token is handed
    // on as after a sign-in, so the LOGIN button works however the entrance was reached.
    void login();
    void logout() { sdk::SocialLogin::getInstance().logout(); }
    bool isLoggedIn() { return sdk::SocialLogin::getInstance().isLoggedIn(); }
    std::string getAccessToken() { return sdk::SocialLogin::getInstance().getAccessToken(); }

    // Success hands the current token on; failure shows the system message box "login failed"
    // with the service's message, and changes nothing else.
    void onLogin(bool success, const std::string& message) override;
    void onAPI(const std::string& tag, const std::string& reply) override;

private:
    FBHelper() = default;
    void handOnAccessToken();

    AccessTokenHandler tokenHandler_;
};
