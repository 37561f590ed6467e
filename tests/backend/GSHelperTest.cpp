// The backend client: its guards, the wire form of every request, the session's start and end,
// and the push token's way to the service.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/headless/Runtime.h"
#include "sdk/backend/Message.h"

namespace {
using backendtest::BackendTest;
using GS = GSHelper;

// Exercises the backend client over a scripted connection, where a test reads what was sent and
// plays the service's answers itself. A request first passes the client's guards, internet and for
// most requests readiness, and is then recorded with its fields, timeout and callbacks. Answers
// and session events wait in the connection until a frame of the headless runtime pumps them, so
// tests call frame or step before looking at results. The callbacks below only note which kind was
// called, in order, in a list that GSHelperTest empties before each test. The later tests follow a
// push token from being handed over to being registered, or kept after a failure.
std::vector<std::string>& answers() {
    static std::vector<std::string> heard;
    return heard;
}
void onResponse(GS::Connection&, const GS::Response& response) { answers().push_back("response"); }
void onError(GS::Connection&, const GS::Response& response) { answers().push_back("error"); }

class GSHelperTest : public BackendTest {
protected:
    // The base SetUp must run first: it builds the client and the scripted connection that gs and
    // service point to, both null until then.
    void SetUp() override {
        BackendTest::SetUp();
        answers().clear();
    }
    size_t sentOf(const std::string& type, const std::string& eventKey = "") const {
        return service->sentOf(type, eventKey).size();
    }
};

// One row of the request table: how to make the call, what guards it, and what the connection must
// have recorded afterwards.
struct RequestCase {
    std::string name;
    std::function<void(GS&)> call;
    bool needsReady;  // false: internet is the whole guard
    std::string wire;  // type and fields in order
    int timeout;
    // Whether a callback reached the connection, which can differ from what the caller passed:
    // registerNotification takes none, yet goes out with an error callback.
    bool hasResponse, hasError;
};
// Makes GoogleTest print the case name; it must stay in the namespace of RequestCase to be found.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// The timeout expected of updateGem, the one row that is checked against the connection's own
// default and not a literal 10.
const int kDefault = sdk::backend::Connection::kDefaultTimeoutSeconds;

// The wire text is compared exactly, so the order of the fields counts. JSON handed over as a
// string stays a string, hence the escaped quotes in profileInfo or levelData. Rows can share a
// wire form and differ elsewhere: loginWithFacebook needs only internet and has no error callback,
// while authFacebook needs a ready client and has one. postVerifiedScore with an empty date sends
// no "daily" field, and the leaderboard call with map 2 and level 7 names level 7 first.
const RequestCase kRequests[] = {
    {"authDevice", [](GS& g) { g.authDevice("device-1", "ANDROID", onResponse, onError); }, false,
     R"(.DeviceAuthenticationRequest {"deviceId":"device-1","deviceOS":"ANDROID"})", 10, true, true},
    {"loginWithFacebook", [](GS& g) { g.loginWithFacebook("fb-token", onResponse); }, false,
     R"(.FacebookConnectRequest {"accessToken":"fb-token"})", 10, true, false},
    {"authFacebook", [](GS& g) { g.authFacebook("fb-token", onResponse, onError); }, true,
     R"(.FacebookConnectRequest {"accessToken":"fb-token"})", 10, true, true},
    {"getPlayerAllData", [](GS& g) { g.getPlayerAllData(onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"getPlayerAllData","authType":"NONE"})", 10, true, true},
    {"updatePlayerAllData",
     [](GS& g) { g.updatePlayerAllData(R"({"gem":10})", R"({"lastLiveMillis":0})", R"({"level":4})", onResponse, onError); },
     true,
     R"(.LogEventRequest {"eventKey":"updatePlayerAllData","authType":"NONE","profileInfo":"{\"gem\":10}",)"
     R"("timeInfo":"{\"lastLiveMillis\":0}","gameInfo":"{\"level\":4}"})",
     10, true, true},
    {"updatePlayerLevelData", [](GS& g) { g.updatePlayerLevelData({"{\"levelId\":3}", "{\"levelId\":4}"}, onResponse, onError); },
     true, R"(.LogEventRequest {"eventKey":"updatePlayerLevelData","levelDataList":["{\"levelId\":3}","{\"levelId\":4}"]})",
     10, true, true},
    {"postLevelScore", [](GS& g) { g.postLevelScore(1, 3, 1200); }, true,
     R"(.LogEventRequest {"eventKey":"postLevelScore","map":1,"level":3,"score":1200})", 10, false, false},
    {"postLevelScoreWithCallbacks", [](GS& g) { g.postLevelScore(2, 7, 90, onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"postLevelScore","map":2,"level":7,"score":90})", 10, true, true},
    {"postVerifiedScore", [](GS& g) { g.postVerifiedScore(1, 3, 1230, 12, R"({"end":1})", "", onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"postLevelScore","map":1,"level":3,"score":1230,"contentVersion":12,"attempt":"{\"end\":1}"})",
     10, true, true},
    {"postVerifiedDailyScore",
     [](GS& g) { g.postVerifiedScore(2, 7, 90, 12, "{}", "2026-12-31", onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"postLevelScore","map":2,"level":7,"score":90,"contentVersion":12,"attempt":"{}","daily":"2026-12-31"})",
     10, true, true},
    {"getLevelSeed", [](GS& g) { g.getLevelSeed(1, 3, onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"getLevelSeed","map":1,"level":3})", 10, true, true},
    {"getDailyChallenge", [](GS& g) { g.getDailyChallenge(onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"getDailyChallenge"})", 10, true, true},
    {"startDailyChallenge", [](GS& g) { g.startDailyChallenge(onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"startDailyChallenge"})", 10, true, true},
    {"getReplay", [](GS& g) { g.getReplay("dailyChallengeLeaderboard.2026-12-31", "u-1", onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"getReplay","leaderboardShortCode":"dailyChallengeLeaderboard.2026-12-31","userId":"u-1"})",
     10, true, true},
    {"updateGem", [](GS& g) { g.updateGem(13); }, true,
     R"(.LogEventRequest {"eventKey":"updatePlayerGem","amount":13})", kDefault, false, false},
    {"checkGameMapVersion", [](GS& g) { g.checkGameMapVersion(0, onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"checkGameMapVersion","clientVersion":0})", 10, true, true},
    {"updateGameLevel", [](GS& g) { g.updateGameLevel(R"({"levelId":2})", onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"updateGameLevel","levelData":"{\"levelId\":2}"})", 10, true, true},
    {"updateGameMap", [](GS& g) { g.updateGameMap(R"({"mapId":2})", onResponse, onError); }, true,
     R"(.LogEventRequest {"eventKey":"updateGameMap","mapData":"{\"mapId\":2}"})", 10, true, true},
    {"getLeaderboardData", [](GS& g) { g.getLeaderboardData(onResponse, 2, 7); }, true,
     R"(.LeaderboardDataRequest {"entryCount":20,"social":false,"leaderboardShortCode":"levelScoreLeaderboard.level.7.map.2"})",
     10, true, false},
    {"registerNotification", [](GS& g) { g.registerNotification("push-1"); }, true,
     R"(.PushRegistrationRequest {"deviceOS":"TEST","pushId":"push-1"})", 10, false, true},
};

class EveryRequest : public GSHelperTest, public ::testing::WithParamInterface<RequestCase> {};

// Makes the same call in three states: online but not ready, ready but offline, then ready and
// online. Taking one condition away at a time shows which guard stopped the request.
TEST_P(EveryRequest, GoesOutOnlyPastItsGuardAndInItsWireForm) {
    const RequestCase& c = GetParam();
    // Begins the session without handlers, so nothing marks the client ready until setIsAuth is
    // called below.
    gs->initialiseConnection(nullptr, nullptr);

    c.call(*gs);
    EXPECT_EQ(service->sent.size(), c.needsReady ? 0u : 1u) << "before the connection is ready";

    host.connected = false;
    gs->setIsAuth(true);
    // Drops the request that a row without the readiness guard sent in the first state, so the
    // next check sees only the offline call.
    service->sent.clear();
    c.call(*gs);
    EXPECT_TRUE(service->sent.empty()) << "without internet";

    host.connected = true;
    c.call(*gs);
    // Exactly one line must be there, so a call refused earlier was not queued and sent later.
    // ASSERT stops the test before front() is used on an empty list.
    ASSERT_EQ(sentLines(), std::vector<std::string>{c.wire});
    const auto& sent = service->sent.front();
    EXPECT_EQ(sent.timeoutSeconds, c.timeout);
    EXPECT_EQ(sent.hasResponseCallback, c.hasResponse);
    EXPECT_EQ(sent.hasErrorCallback, c.hasError);
    // No frame has run since the calls, so a callback heard here would have been called
    // synchronously.
    EXPECT_TRUE(answers().empty()) << "never answered from inside the call";
}

INSTANTIATE_TEST_SUITE_P(GSHelper, EveryRequest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return info.param.name; });

TEST_F(GSHelperTest, AnswersComeOnlyThroughThePerFramePump) {
    connectReady();
    gs->getPlayerAllData(onResponse, onError);
    gs->checkGameMapVersion(0, onResponse, onError);
    // connectReady sends no request, so index 0 is getPlayerAllData and index 1 is
    // checkGameMapVersion. Both answers are queued here, and the one frame below delivers them in
    // the order they were given.
    service->answer(service->sent[0], {{"scriptData", {{"profileInfo", nullptr}}}});
    service->fail(service->sent[1], {{"clientVersion", "INVALID"}});
    EXPECT_TRUE(answers().empty());
    runtime.frame();
    EXPECT_EQ(answers(), (std::vector<std::string>{"response", "error"}));
}

TEST_F(GSHelperTest, AnUnansweredRequestEndsInAnErrorAfterTenSeconds) {
    connectReady();
    gs->getPlayerAllData(onResponse, onError);
    // 9.9 seconds leave the request open and another 0.2 make 10.1, just past the 10 second limit.
    // The step itself delivers the error; no separate frame is needed.
    runtime.step(9.9);
    EXPECT_TRUE(answers().empty());
    runtime.step(0.2);
    EXPECT_EQ(answers(), std::vector<std::string>{"error"});
}

// The session handlers below capture nothing and write to this shared list. It lives as long as
// the program, so the test clears it before use.
std::vector<std::string>& availability() {
    static std::vector<std::string> reports;
    return reports;
}

TEST_F(GSHelperTest, TheSessionStartsOnlyWithInternetAndReportsThroughTheHandlers) {
    availability().clear();
    const auto onAvailable = [](GS::Connection& c, bool available) {
        availability().push_back(std::string(available ? "up " : "down ") + c.getDeviceId());
    };
    const auto onAuthenticated = [](GS::Connection&, const std::string& userId) {
        availability().push_back("signed in " + userId);
    };
    // Passive updates on the scheduler are how the test sees whether the per-frame pump is
    // running.
    engine::Scheduler& scheduler = *engine::Director::getInstance()->getScheduler();

    host.connected = false;
    gs->initialiseConnection(onAvailable, onAuthenticated);
    EXPECT_FALSE(scheduler.hasPassiveUpdates()) << "no pump without internet";

    host.connected = true;
    // The offline attempt leaves nothing behind that blocks a second one, so the same call
    // succeeds once internet is back.
    gs->initialiseConnection(onAvailable, onAuthenticated);
    EXPECT_TRUE(scheduler.hasPassiveUpdates());
    service->setAvailable(true);
    runtime.frame();
    // With no callbacks of its own, the request still leads to onAuthenticated, because the user
    // id in the answer is reported to the session's handler.
    gs->authDevice("scripted-device", "TEST", nullptr, nullptr);
    service->answer(service->sent.back(), {{"userId", "user-7"}});
    // The sign-in answer and the loss of the connection are both waiting when the next frame runs,
    // which must deliver them in that order: "signed in" before "down".
    service->setAvailable(false);
    runtime.frame();
    EXPECT_EQ(availability(), (std::vector<std::string>{"up scripted-device", "signed in user-7", "down scripted-device"}));
    // onAvailable here only records, unlike the handler in connectReady, so availability and a
    // sign-in together still leave the client not ready.
    EXPECT_FALSE(gs->getIsAuth()) << "only the splash's handler makes the client ready";
}

// No session is begun here: the connection already holds the platform values once the client is
// built. That is why SetUp writes the settings before it calls rebuildClient.
TEST_F(GSHelperTest, ThePlatformCarriesTheAccountFromTheSettingsOnTheLiveStage) {
    EXPECT_EQ(service->platform.apiKey, backendtest::kApiKey);
    EXPECT_EQ(service->platform.apiSecret, backendtest::kApiSecret);
    EXPECT_EQ(service->platform.endpoint, backendtest::kEndpoint);
    EXPECT_FALSE(service->platform.previewMode);
    EXPECT_FALSE(service->platform.verboseLogging);
}

TEST_F(GSHelperTest, AnIncompleteAccountStaysOfflineAndNamesTheMissingSettings) {
    backendtest::setAccount(backendtest::kApiKey, "", "");
    // The client from SetUp was built with the full account, so it has to be built again for the
    // changed settings to count.
    rebuildClient();
    // Recording starts after the rebuild, so the single line expected below comes from
    // initialiseConnection.
    engine::headless::LogRecorder log;
    gs->initialiseConnection(nullptr, nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("backend_api_secret, backend_url"), std::string::npos) << log.lines()[0];
    // The log may name the settings that are missing but must not show the value of the one that
    // is present.
    EXPECT_EQ(log.lines()[0].find(backendtest::kApiKey), std::string::npos);
    EXPECT_FALSE(engine::Director::getInstance()->getScheduler()->hasUpdates());
}

TEST_F(GSHelperTest, ASessionTerminatedMessageStopsGuardedRequestsUntilTheConnectionIsAvailableAgain) {
    connectReady();
    // The termination is only queued, so the client is still ready and updateGem(12) goes out.
    // Once the frame has delivered it, the calls with 13 and for the player data are refused.
    service->terminateSession();
    gs->updateGem(12);
    EXPECT_EQ(sentOf(sdk::backend::kLogEventRequest, "updatePlayerGem"), 1u) << "the message waits for the pump";
    runtime.frame();
    EXPECT_FALSE(gs->getIsAuth());
    gs->updateGem(13);
    gs->getPlayerAllData(onResponse, onError);
    EXPECT_EQ(service->sent.size(), 1u);

    service->setAvailable(true);
    // The handler given in connectReady is still in place and marks the client ready again when
    // this frame reports the connection available.
    runtime.frame();
    gs->updateGem(14);
    // Two requests in all, with 12 and 14: what was refused in between is dropped and not sent
    // after the reconnection.
    ASSERT_EQ(service->sent.size(), 2u);
    EXPECT_EQ(service->sent.back().request.getFields().value("amount", 0), 14);
}

TEST_F(GSHelperTest, GainingThreeGemsFromTenSendsTheNewTotal) {
    connectReady();
    // The reset record starts with 10 gems, so adding 3 sends 13: the message carries the total
    // and not the gain.
    Player::getInstance()->addGem(3);
    ASSERT_EQ(sentLines(), std::vector<std::string>{R"(.LogEventRequest {"eventKey":"updatePlayerGem","amount":13})"});
}

TEST_F(GSHelperTest, APushTokenHandedOverOfflineIsRegisteredWithTheFirstLevelUpdateOnceReady) {
    host.connected = false;
    gs->setPushToken("push-1");
    // Tries the level update offline here and online but not ready below. Neither attempt may send
    // anything or use up the stored token.
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    host.connected = true;
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    EXPECT_TRUE(service->sent.empty()) << "not ready yet";
    EXPECT_EQ(gs->getPushToken(), "push-1");

    connectReady();
    gs->updatePlayerLevelData({"{\"levelId\":3}"}, nullptr, nullptr);
    gs->updatePlayerLevelData({"{\"levelId\":4}"}, nullptr, nullptr);
    // The registration goes out ahead of the first level update, and the second update brings no
    // further one. The two earlier updates, made before the client was ready, do not appear at
    // all.
    EXPECT_EQ(sentLines(), (std::vector<std::string>{
                               R"(.PushRegistrationRequest {"deviceOS":"TEST","pushId":"push-1"})",
                               R"(.LogEventRequest {"eventKey":"updatePlayerLevelData","levelDataList":["{\"levelId\":3}"]})",
                               R"(.LogEventRequest {"eventKey":"updatePlayerLevelData","levelDataList":["{\"levelId\":4}"]})",
                           }));
    // The stored token is cleared once its registration has been sent, before any answer has come.
    EXPECT_EQ(gs->getPushToken(), "");
}

TEST_F(GSHelperTest, ATokenGivenBeforeTheConnectionIsReadyIsKeptNotDropped) {
    host.connected = false;
    // registerNotification does not send past a closed guard but stores the token, which
    // getPushToken then returns, as if setPushToken had been called.
    gs->registerNotification("push-offline");
    EXPECT_EQ(gs->getPushToken(), "push-offline");
    host.connected = true;
    gs->registerNotification("push-2");
    gs->setPushToken("");
    EXPECT_EQ(gs->getPushToken(), "push-2") << "a newer token replaces an older one; an empty one is ignored";
    EXPECT_TRUE(service->sent.empty());
}

// One way for a registration to fail, with the token that must be stored afterwards and sent by
// the next level update.
struct FailedRegistrationCase {
    std::string name;
    bool timeOut;           // no answer at all instead of an error answer
    std::string newerToken;  // handed over while the registration was on its way
    std::string kept;
};
void PrintTo(const FailedRegistrationCase& c, std::ostream* os) { *os << c.name; }

// Joins the client fixture to the case parameter, so each case starts with a new client and no
// stored token.
class FailedRegistration : public GSHelperTest, public ::testing::WithParamInterface<FailedRegistrationCase> {};

TEST_P(FailedRegistration, KeepsTheTokenForTheNextLevelUpdateUnlessANewerOneCame) {
    const FailedRegistrationCase& c = GetParam();
    connectReady();
    gs->setPushToken("push-1");
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    ASSERT_EQ(sentOf(sdk::backend::kPushRegistrationRequest), 1u);
    // Handed over after the request has left and before its failure arrives, so the failure
    // handler finds a newer token already stored and must not overwrite it.
    if (!c.newerToken.empty()) gs->setPushToken(c.newerToken);
    if (c.timeOut) {
        // Stepping one second past the request timeout also delivers the error. The other branch
        // needs its own frame, because fail only queues the answer.
        runtime.step(GS::kRequestTimeoutSeconds + 1.0);
    } else {
        service->fail(service->sentOf(sdk::backend::kPushRegistrationRequest).front(), {{"pushId", "INVALID"}});
        runtime.frame();
    }
    // In NewerTokenWins push-1 fails while push-2 is stored, so push-2 stays. In the other two
    // cases the store is empty by then and push-1 is put back.
    EXPECT_EQ(gs->getPushToken(), c.kept);

    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    const auto registrations = service->sentOf(sdk::backend::kPushRegistrationRequest);
    // The list holds the failed registration and the retry, so the last entry is the one that must
    // carry the kept token.
    ASSERT_EQ(registrations.size(), 2u);
    EXPECT_EQ(registrations.back().request.getFields().value("pushId", ""), c.kept);
}

INSTANTIATE_TEST_SUITE_P(GSHelper, FailedRegistration,
                         ::testing::Values(FailedRegistrationCase{"ErrorAnswer", false, "", "push-1"},
                                           FailedRegistrationCase{"TimeOut", true, "", "push-1"},
                                           FailedRegistrationCase{"NewerTokenWins", false, "push-2", "push-2"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(GSHelperTest, ASuccessfulRegistrationIsNotRepeated) {
    connectReady();
    gs->setPushToken("push-1");
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    // A success answer with null scriptData must be accepted like any other and must not put the
    // token back.
    service->answer(service->sentOf(sdk::backend::kPushRegistrationRequest).front(),
                    {{"registrationId", "r-1"}, {"scriptData", nullptr}});
    runtime.frame();
    gs->updatePlayerLevelData({"{}"}, nullptr, nullptr);
    // Still one registration after a second level update, since no token is stored to set off
    // another.
    EXPECT_EQ(sentOf(sdk::backend::kPushRegistrationRequest), 1u);
    EXPECT_EQ(gs->getPushToken(), "");
}

// The arguments are map, then level, while the text puts the level first: (12, 105) gives
// level.105.map.12. The two numbers differ in both checks, so swapped arguments would be noticed.
TEST(LeaderboardShortCode, NamesTheLevelThenTheMap) {
    EXPECT_EQ(GSHelper::leaderboardShortCode(1, 3), "levelScoreLeaderboard.level.3.map.1");
    EXPECT_EQ(GSHelper::leaderboardShortCode(12, 105), "levelScoreLeaderboard.level.105.map.12");
}

}  // namespace
