/*
 * Signs the player in through the social service and passes the access token to a registered
 * handler. A fresh sign-in arrives in onLogin(), a live session is confirmed through onAPI(), and
 * both end in handOnAccessToken().
 */
#include "services/FBHelper.h"

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "sdk/host/HostBridge.h"

FBHelper* FBHelper::getInstance() {
    static FBHelper* instance = new FBHelper();
    sdk::SocialLogin::getInstance().setListener(instance);
    return instance;
}

void FBHelper::login() {
    sdk::SocialLogin& social = sdk::SocialLogin::getInstance();
    if (social.isLoggedIn()) {
        social.requestGraph("me", sdk::GraphMethod::GET, {}, kMeTag);
    } else {
        social.login({"email", "public_profile", "user_friends"});
    }
}

void FBHelper::onLogin(bool success, const std::string& message) {
    if (!success) {
        sdk::HostBridge::getInstance().showMessageBox(kLoginFailedTitle, message);
        return;
    }
    handOnAccessToken();
}

void FBHelper::onAPI(const std::string& tag, const std::string& reply) {
    if (tag != kMeTag) return;
    // The reply ("name", "id") is personal data and is kept nowhere, not even in the log.
    const nlohmann::json me = engine::parseBoundedJson(reply, "Facebook me");
    // Text that did not parse is no object, so it fails here too.
    if (!me.is_object() || !me.contains("id") || me.contains("error")) {
        engine::log("FACEBOOK: the \"me\" request failed; the session is not used");
        return;
    }
    handOnAccessToken();
}

void FBHelper::handOnAccessToken() {
    const std::string token = getAccessToken();
    if (token.empty()) {
        engine::log("FACEBOOK: signed in, but the session has no access token");
        return;
    }
    // The token is not kept for later, so the handler must be set before login() is called for the
    // sign-in to have an effect.
    if (!tokenHandler_) {
        engine::log("FACEBOOK: signed in, but nothing takes the access token");
        return;
    }
    tokenHandler_(token);
}
