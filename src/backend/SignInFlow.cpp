/*
 * Runs sign-in as a chain of call-backs: a step sends a request and names, through then(), the
 * method that takes the answer, so the order of the chain is in those pairs and not in any loop.
 * The chain from start() and the one from signInWithToken() use separate answer methods but share
 * merge() and reach(), and every stage change goes through reach(). The token chain does not touch
 * connection_, while device authentication needs the one that onAvailable() stores first.
 */
#include "backend/SignInFlow.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "backend/GSHelper.h"
#include "backend/PlayerSync.h"
#include "engine/Log.h"
#include "player/Player.h"
#include "services/FBHelper.h"
#include "services/LocalNotification.h"

std::shared_ptr<SignInFlow> SignInFlow::create(GSHelper& backend, Player& player, FBHelper& facebook) {
    // The constructor is private, which rules out std::make_shared; the flow must still be owned
    // by a shared_ptr before start(), because shared_from_this() throws without an owner.
    return std::shared_ptr<SignInFlow>(new SignInFlow(backend, player, facebook));
}

SignInFlow::SignInFlow(GSHelper& backend, Player& player, FBHelper& facebook)
    : backend_(backend), player_(player), facebook_(facebook) {}

SignInFlow::Connection::ResponseCallback SignInFlow::then(Step step) {
    return [self = shared_from_this(), step](Connection&, const Response& response) { (self.get()->*step)(response); };
}

// stage_ is set first, so a view that asks stage() while being told sees the new value. The
// backend hears of a finished sign-in before the view does; Offline and Refused do not report one.
void SignInFlow::reach(Stage stage) {
    stage_ = stage;
    if (stage == Stage::Guest || stage == Stage::Social) backend_.signedIn();
    if (view_) view_->signInReached(stage);
}

void SignInFlow::start() {
    if (!InternetStatus::hasInternetConnection()) {
        reach(Stage::Offline);
        return;
    }
    reach(Stage::Connecting);
    backend_.initialiseConnection(
        [self = shared_from_this()](Connection& connection, bool available) {
            self->onAvailable(connection, available);
        },
        nullptr);
}

void SignInFlow::onAvailable(Connection& connection, bool available) {
    connection_ = &connection;
    if (!available) {
        // A lost connection signs nothing in: a request sent now would wait for the return and
        // go out beside the one the return's own report starts.
        engine::log("BACKEND: the connection is lost; signing in again when it is back");
        reach(Stage::Connecting);
        return;
    }
    backend_.setIsAuth(true);
    engine::log("auth user call");
    // Each availability report gets a fresh count, so a flow that ended in Refused tries again
    // after a reconnect.
    deviceAuthFailures_ = 0;
    authenticateDevice();
}

void SignInFlow::authenticateDevice() {
    reach(Stage::Authenticating);
    backend_.authDevice(connection_->getDeviceId(), connection_->getDeviceOS(), then(&SignInFlow::onDeviceAnswer),
                        then(&SignInFlow::onDeviceAuthFailed));
}

// Takes both the request's failure call-back and answers that carry errors, so the two share one
// count. With a limit of 3, failures 1 and 2 send the request again and failure 3 ends in Refused.
void SignInFlow::onDeviceAuthFailed(const Response& response) {
    engine::log("error happened");
    if (response.getHasErrors()) {
        engine::log("something went wrong during the authentication");
        engine::log("%s", response.getErrors().dump().c_str());
    }
    // Try again a few times; then the game goes on without the backend, as when offline.
    if (++deviceAuthFailures_ < kMaxDeviceAuthFailures) {
        authenticateDevice();
    } else {
        reach(Stage::Refused);
    }
}

void SignInFlow::onDeviceAnswer(const Response& response) {
    if (response.getHasErrors()) {
        onDeviceAuthFailed(response);
        return;
    }
    engine::log("available and no errors. lets auth");
    player_.setPlayerGsId(response.getJSONString());
    reach(Stage::Merging);
    backend_.getPlayerAllData(then(&SignInFlow::onFirstPlayerData), nullptr);
}

void SignInFlow::merge(const Response& response) {
    if (!response.getHasErrors()) server::updatePlayer(response.getScriptData().dump());
}

void SignInFlow::onFirstPlayerData(const Response& response) {
    // Read before the merge, so the choice between guest and Facebook goes by the session as it
    // was when the answer arrived.
    const bool loggedIn = facebook_.isLoggedIn();
    merge(response);
    if (!loggedIn) {
        engine::log("user has no credits for facebook. go on as guest");
        reach(Stage::Guest);
        return;
    }
    reach(Stage::SigningInSocial);
    backend_.loginWithFacebook(facebook_.getAccessToken(), then(&SignInFlow::onFacebookBound));
}

void SignInFlow::onFacebookBound(const Response&) {
    backend_.getPlayerAllData(then(&SignInFlow::onSecondPlayerData), nullptr);
}

void SignInFlow::onSecondPlayerData(const Response& response) {
    merge(response);
    reach(Stage::Social);
}

void SignInFlow::signInWithToken(const std::string& token, std::function<void()> onMerged) {
    onTokenMerged_ = std::move(onMerged);
    reach(Stage::SigningInSocial);
    backend_.loginWithFacebook(token, then(&SignInFlow::onTokenBound));
}

void SignInFlow::onTokenBound(const Response&) {
    backend_.getPlayerAllData(then(&SignInFlow::onTokenPlayerData), nullptr);
}

void SignInFlow::onTokenPlayerData(const Response& response) {
    merge(response);
    reach(Stage::Social);
    engine::log("user has credits for facebook");
    // The member is emptied before the call-back runs, so it runs once, and a new
    // signInWithToken() made from inside it keeps the call-back it stores.
    if (onTokenMerged_) std::exchange(onTokenMerged_, nullptr)();
}
