// The sign-in chain (backend/SignInFlow.h) without a screen, against a scripted service that
// answers as the real one would: device authentication, the user id stored, the player data
// merged, Facebook sign-in merged again; the stages a screen is shown, and a flow that lives on
// for the next connection. Along the way nothing secret (API key and secret, access token, push
// token) reaches the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BackendTestSupport.h"
#include "backend/PlayerSync.h"
#include "backend/SignInFlow.h"
#include "engine/headless/Runtime.h"
#include "sdk/backend/Message.h"
#include "sdk/social/SocialLogin.h"
#include "services/FBHelper.h"

namespace {
using backendtest::BackendTest;
using nlohmann::json;
using Stage = SignInFlow::Stage;

// Distinctive values, so that finding one in a log line can only mean that the token itself was
// written there.
constexpr const char* kAccessToken = "EAAB-secret-access-token-42";
constexpr const char* kPushToken = "push-token-secret-99";

// Records every stage it is shown, as the splash would show them.
struct RecordingView : SignInFlow::View {
    std::vector<Stage> stages;
    void signInReached(Stage stage) override { stages.push_back(stage); }
};

// The backend's copy of a player bound to Facebook account "fb-A", 8 levels ahead of a fresh
// device.
json facebookPlayer() {
    // Level 9 wins over a fresh record at level 1, so the whole profile is taken, including a user
    // id different from the one stored at device authentication.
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
    bool deviceRefused = false;
    RecordingView view;
    std::shared_ptr<SignInFlow> flow;

    void SetUp() override {
        BackendTest::SetUp();
        social.accessToken = kAccessToken;
        service->responder = [this](const sdk::backend::Request& request) { return answer(request); };
        flow = makeFlow();
    }
    void TearDown() override {
        if (flow) flow->setView(nullptr);
        FBHelper::getInstance()->setAccessTokenHandler(nullptr);
        sdk::SocialLogin::setInstance(nullptr);
        BackendTest::TearDown();
    }

    std::shared_ptr<SignInFlow> makeFlow() {
        auto made = SignInFlow::create(*gs, *Player::getInstance(), *FBHelper::getInstance());
        made->setView(&view);
        return made;
    }

    // The splash's start: the flow starts, the service becomes available and answers.
    void startAndConnect() {
        flow->start();
        service->setAvailable(true);
        runtime.step(0.1);
    }

    // The service: the device's own guest record until Facebook binds account A.
    std::optional<json> answer(const sdk::backend::Request& request) {
        const auto& fields = request.getFields();
        if (request.getType() == sdk::backend::kDeviceAuthenticationRequest) {
            if (deviceRefused) return json{{"error", {{"DETAILS", "UNRECOGNISED"}}}};
            return json{{"userId", "user-device"}};
        }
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

    // A request without an event key keeps the separating space, which is why the device
    // authentication entry below ends in one.
    std::vector<std::string> requestNames() const {
        std::vector<std::string> names;
        for (const auto& sent : service->sent) {
            names.push_back(sent.request.getType() + " " + sent.request.getFields().value("eventKey", ""));
        }
        return names;
    }
};

const std::vector<Stage> kGuestStages = {Stage::Connecting, Stage::Authenticating, Stage::Merging, Stage::Guest};

// The fresh record's first level has never been confirmed, so it is reported after the merge.
TEST_F(SignInFlowTest, AGuestIsSignedInAndTheFreshRecordUploaded) {
    startAndConnect();
    EXPECT_EQ(view.stages, kGuestStages);
    EXPECT_EQ(flow->stage(), Stage::Guest);
    EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "user-device");
    EXPECT_EQ(requestNames(), (std::vector<std::string>{".DeviceAuthenticationRequest ", ".LogEventRequest getPlayerAllData",
                                                        ".LogEventRequest updatePlayerAllData",
                                                        ".LogEventRequest updatePlayerLevelData"}));
    EXPECT_EQ(service->sent[0].request.getFields().dump(), R"({"deviceId":"scripted-device","deviceOS":"TEST"})");
}

TEST_F(SignInFlowTest, AFacebookSessionMergesTwiceAndTakesTheAccountsRecord) {
    social.loggedIn = true;
    startAndConnect();
    EXPECT_EQ(view.stages, (std::vector<Stage>{Stage::Connecting, Stage::Authenticating, Stage::Merging,
                                               Stage::SigningInSocial, Stage::Social}));
    EXPECT_EQ(service->sentOf(sdk::backend::kLogEventRequest, "getPlayerAllData").size(), 2u);
    EXPECT_EQ(Player::getInstance()->gameInfo().level, 9);
    EXPECT_EQ(Player::getInstance()->profileInfo().localFbId, "fb-A");
    EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "user-fb");
}

// The entrance's LOGIN, as the entrance runs it: the granted token signs in and merges.
TEST_F(SignInFlowTest, AGrantedTokenBindsTheAccountThenCallsBack) {
    startAndConnect();
    int merged = 0;
    FBHelper::getInstance()->setAccessTokenHandler([this, &merged](const std::string& token) {
        makeFlow()->signInWithToken(token, [&merged] { ++merged; });
    });
    FBHelper::getInstance()->login();
    social.finishLogin(true);
    EXPECT_EQ(merged, 0) << "answers come in the pump, never inside the call";
    runtime.step(0.1);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(Player::getInstance()->profileInfo().localFbId, "fb-A");
    EXPECT_EQ(view.stages.back(), Stage::Social);
}

TEST_F(SignInFlowTest, OfflineTheFlowSaysSoAndSendsNothing) {
    host.connected = false;
    startAndConnect();
    EXPECT_EQ(view.stages, std::vector<Stage>{Stage::Offline});
    EXPECT_TRUE(service->sent.empty());
}

TEST_F(SignInFlowTest, ADeviceTheBackendKeepsRefusingIsTriedThreeTimes) {
    engine::headless::LogRecorder log;
    deviceRefused = true;
    startAndConnect();
    EXPECT_EQ(service->sentOf(sdk::backend::kDeviceAuthenticationRequest).size(),
              static_cast<size_t>(SignInFlow::kMaxDeviceAuthFailures));
    EXPECT_EQ(flow->stage(), Stage::Refused);
    EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "");
    EXPECT_TRUE(log.contains("something went wrong during the authentication"));
}

// The flow outlives whoever started it: the client holds it, and every later availability
// report, the loss as well as the return, runs the chain again.
TEST_F(SignInFlowTest, EveryReconnectSignsInAndMergesAgain) {
    startAndConnect();
    flow->setView(nullptr);
    flow.reset();
    service->setAvailable(false);
    runtime.step(0.1);
    service->setAvailable(true);
    runtime.step(0.1);
    EXPECT_EQ(service->sentOf(sdk::backend::kDeviceAuthenticationRequest).size(), 3u);
    EXPECT_EQ(service->sentOf(sdk::backend::kLogEventRequest, "getPlayerAllData").size(), 3u);
}

TEST_F(SignInFlowTest, APlayerDataErrorMergesNothingAndTheChainGoesOn) {
    service->responder = [this](const sdk::backend::Request& request) -> std::optional<json> {
        if (request.getFields().value("eventKey", "") == "getPlayerAllData") return json{{"error", {{"server", "UNAVAILABLE"}}}};
        return answer(request);
    };
    startAndConnect();
    EXPECT_EQ(view.stages, kGuestStages);
    EXPECT_TRUE(service->sentOf(sdk::backend::kLogEventRequest, "updatePlayerAllData").empty());
}

TEST_F(SignInFlowTest, NoSecretOrTokenEverReachesTheLog) {
    engine::headless::LogRecorder log;
    // An incomplete account first, then the whole chain with Facebook and a push token, and
    // failures that do log: a bad player copy, a failed login, a graph error, a token nobody takes.
    backendtest::setAccount(backendtest::kApiKey, backendtest::kApiSecret, "");
    rebuildClient();
    makeFlow()->start();
    backendtest::setAccount(backendtest::kApiKey, backendtest::kApiSecret, backendtest::kEndpoint);
    rebuildClient();
    service->responder = [this](const sdk::backend::Request& request) { return answer(request); };
    flow = makeFlow();

    social.loggedIn = true;
    gs->setPushToken(kPushToken);
    startAndConnect();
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
