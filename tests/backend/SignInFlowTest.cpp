// The sign-in chain as the splash and the entrance run it, written with the same plain
// handler functions, against a scripted service that answers as the real one would: device
// authentication, the user id stored, the player data merged, Facebook sign-in merged again.
// Along the way nothing secret (API key and secret, access token, push token) reaches the log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "backend/PlayerSync.h"
#include "engine/headless/Runtime.h"
#include "sdk/backend/Message.h"
#include "sdk/social/SocialLogin.h"
#include "services/FBHelper.h"

namespace {
using backendtest::BackendTest;
using nlohmann::json;
using Connection = GSHelper::Connection;
using Response = GSHelper::Response;

constexpr const char* kAccessToken = "EAAB-secret-access-token-42";
constexpr const char* kPushToken = "push-token-secret-99";

std::vector<std::string>& steps() {
    static std::vector<std::string> reached;
    return reached;
}

void onPlayerDataAfterFacebook(Connection&, const Response& response) {
    server::updatePlayer(response.getScriptData().dump());
    steps().push_back("merged after Facebook");
}

void onFacebookConnected(Connection&, const Response& response) {
    if (response.getHasErrors()) return;
    GSHelper::getInstance()->getPlayerAllData(onPlayerDataAfterFacebook, nullptr);
}

void onPlayerData(Connection&, const Response& response) {
    server::updatePlayer(response.getScriptData().dump());
    steps().push_back("merged");
    FBHelper* fb = FBHelper::getInstance();
    if (fb->isLoggedIn()) GSHelper::getInstance()->loginWithFacebook(fb->getAccessToken(), onFacebookConnected);
}

void onDeviceAuthenticated(Connection&, const Response& response) {
    if (response.getHasErrors()) return;
    Player::getInstance()->setPlayerGsId(response.getJSONString());
    GSHelper::getInstance()->getPlayerAllData(onPlayerData, nullptr);
}

void onAvailable(Connection& connection, bool available) {
    if (available) GSHelper::getInstance()->setIsAuth(true);
    GSHelper::getInstance()->authDevice(connection.getDeviceId(), connection.getDeviceOS(), onDeviceAuthenticated,
                                        nullptr);
}

void accessTokenGranted(std::string token) {
    GSHelper::getInstance()->loginWithFacebook(token, onFacebookConnected);
}

// The backend's copy of a player bound to Facebook account "fb-A", 8 levels ahead of a fresh
// device.
json facebookPlayer() {
    PlayerGameInfo game;
    game.level = 9;
    PlayerProfileInfo profile;
    profile.fbId = "fb-A";
    profile.gsId = "user-fb";
    return {{"profileInfo", profile.createJsonObject()}, {"gameInfo", game.createJsonObject()}};
}

class SignInFlowTest : public BackendTest {
protected:
    sdk::ScriptedSocialLogin& social = sdk::ScriptedSocialLogin::install();
    bool facebookSignedIn = false;

    void SetUp() override {
        BackendTest::SetUp();
        steps().clear();
        social.accessToken = kAccessToken;
        FBHelper::getInstance()->setAccessTokenHandler(accessTokenGranted);
        service->responder = [this](const sdk::backend::Request& request) { return answer(request); };
    }
    void TearDown() override {
        FBHelper::getInstance()->setAccessTokenHandler(nullptr);
        sdk::SocialLogin::setInstance(nullptr);
        BackendTest::TearDown();
    }

    // The service: the device's own guest record until Facebook binds account A.
    std::optional<json> answer(const sdk::backend::Request& request) {
        const auto& fields = request.getFields();
        if (request.getType() == sdk::backend::kDeviceAuthenticationRequest) return json{{"userId", "user-device"}};
        if (request.getType() == sdk::backend::kFacebookConnectRequest) {
            if (fields.value("accessToken", "") != kAccessToken) return json{{"error", {{"accessToken", "NOTAUTHENTICATED"}}}};
            facebookSignedIn = true;
            return json{{"userId", "user-fb"}};
        }
        if (fields.value("eventKey", "") == "getPlayerAllData") {
            return json{{"scriptData", facebookSignedIn ? facebookPlayer() : json::object()}};
        }
        return std::nullopt;
    }

    std::vector<std::string> requestNames() const {
        std::vector<std::string> names;
        for (const auto& sent : service->sent) {
            names.push_back(sent.request.getType() + " " + sent.request.getFields().value("eventKey", ""));
        }
        return names;
    }
};

// The fresh record's first level has never been confirmed, so it is reported after the merge.
TEST_F(SignInFlowTest, TheSplashSignsInAGuestAndUploadsTheFreshRecord) {
    gs->initialiseConnection(onAvailable, nullptr);
    service->setAvailable(true);
    runtime.step(0.1);
    EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "user-device");
    EXPECT_EQ(steps(), std::vector<std::string>{"merged"});
    EXPECT_EQ(requestNames(), (std::vector<std::string>{".DeviceAuthenticationRequest ", ".LogEventRequest getPlayerAllData",
                                                        ".LogEventRequest updatePlayerAllData",
                                                        ".LogEventRequest updatePlayerLevelData"}));
    EXPECT_EQ(service->sent[0].request.getFields().dump(), R"({"deviceId":"scripted-device","deviceOS":"TEST"})");
}

TEST_F(SignInFlowTest, TheSplashWithAFacebookSessionMergesTwiceAndTakesTheAccountsRecord) {
    social.loggedIn = true;
    gs->initialiseConnection(onAvailable, nullptr);
    service->setAvailable(true);
    runtime.step(0.1);
    EXPECT_EQ(steps(), (std::vector<std::string>{"merged", "merged after Facebook"}));
    EXPECT_EQ(Player::getInstance()->gameInfo().level, 9);
    EXPECT_EQ(Player::getInstance()->profileInfo().localFbId, "fb-A");
    EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "user-fb");
}

TEST_F(SignInFlowTest, TheEntrancesFacebookLoginBindsTheAccount) {
    gs->initialiseConnection(onAvailable, nullptr);
    service->setAvailable(true);
    runtime.step(0.1);
    FBHelper::getInstance()->login();
    social.finishLogin(true);
    runtime.step(0.1);
    EXPECT_EQ(steps(), (std::vector<std::string>{"merged", "merged after Facebook"}));
    EXPECT_EQ(Player::getInstance()->profileInfo().localFbId, "fb-A");
}

TEST_F(SignInFlowTest, NoSecretOrTokenEverReachesTheLog) {
    engine::headless::LogRecorder log;
    // An incomplete account first, then the whole chain with Facebook and a push token, and
    // failures that do log: a bad player copy, a failed login, a graph error, a token nobody takes.
    backendtest::setAccount(backendtest::kApiKey, backendtest::kApiSecret, "");
    rebuildClient();
    gs->initialiseConnection(onAvailable, nullptr);
    backendtest::setAccount(backendtest::kApiKey, backendtest::kApiSecret, backendtest::kEndpoint);
    rebuildClient();
    service->responder = [this](const sdk::backend::Request& request) { return answer(request); };

    social.loggedIn = true;
    gs->setPushToken(kPushToken);
    gs->initialiseConnection(onAvailable, nullptr);
    service->setAvailable(true);
    runtime.step(0.1);
    server::updatePlayerLevel(*Player::getInstance()->getLevelInfo(1, 1));
    server::updatePlayer(R"({"profileInfo":{"displayName":"x","gem":"many"},"gameInfo":{}})");
    social.loggedIn = false;
    FBHelper::getInstance()->login();
    social.finishLogin(false, "denied");
    social.loggedIn = true;
    FBHelper::getInstance()->login();
    social.answerGraph("me", R"({"error":{"message":"expired"}})");
    FBHelper::getInstance()->setAccessTokenHandler(nullptr);
    social.finishLogin(true);
    runtime.step(GSHelper::kRequestTimeoutSeconds + 1.0);

    EXPECT_EQ(service->sentOf(sdk::backend::kPushRegistrationRequest).size(), 1u);
    EXPECT_EQ(service->sentOf(sdk::backend::kFacebookConnectRequest).size(), 1u);
    EXPECT_GE(log.lines().size(), 4u) << "the failures above are logged";
    for (const std::string secret : {backendtest::kApiKey, backendtest::kApiSecret, kAccessToken, kPushToken}) {
        for (const auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

}  // namespace
