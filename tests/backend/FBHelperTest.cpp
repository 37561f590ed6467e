// Facebook sign-in: what FBHelper asks the social-login service for, and what it does with
// each answer.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "engine/headless/Runtime.h"
#include "sdk/social/SocialLogin.h"
#include "services/FBHelper.h"

namespace {
using backendtest::TestHostBridge;

// Drives FBHelper against a scripted social-login service and a host that records message boxes.
// The tests start a login or logout, play the service's answer by hand, and then look at the
// requests made, the boxes shown and the tokens passed to the handler. Those tokens collect in the
// function-local list here, which outlives a single test and is therefore emptied in SetUp. The
// last test does without the fixture to see what happens when no service has been set.
std::vector<std::string>& granted() {
    static std::vector<std::string> tokens;
    return tokens;
}
void accessTokenGranted(std::string token) { granted().push_back(token); }

class FBHelperTest : public ::testing::Test {
protected:
    sdk::ScriptedSocialLogin& social = sdk::ScriptedSocialLogin::install();
    TestHostBridge& host = TestHostBridge::install();
    FBHelper* fb = nullptr;

    void SetUp() override {
        social.accessToken = "EAAB-player-token-123";
        granted().clear();
        // getInstance also makes the helper the listener of the current service, so it has to run
        // after the member initialiser above has installed the scripted one.
        fb = FBHelper::getInstance();
        fb->setAccessTokenHandler(accessTokenGranted);
    }
    void TearDown() override {
        // The helper is not rebuilt between tests, so a handler left in place would still take
        // tokens in the next one.
        fb->setAccessTokenHandler(nullptr);
        sdk::SocialLogin::setInstance(nullptr);
        sdk::HostBridge::setInstance(nullptr);
    }
};

TEST_F(FBHelperTest, LoginWhenSignedOutAsksForEmailThenPublicProfile) {
    fb->login();
    // Vectors compare in order, so this fixes the sequence of the permissions as well as the
    // single login call.
    EXPECT_EQ(social.logins, (std::vector<std::vector<std::string>>{{"email", "public_profile", "user_friends"}}));
    EXPECT_TRUE(social.graphRequests.empty());
    EXPECT_TRUE(granted().empty()) << "nothing is granted before the service answers";
}

TEST_F(FBHelperTest, LoginWhenSignedInAsksTheGraphForMe) {
    social.loggedIn = true;
    fb->login();
    EXPECT_TRUE(social.logins.empty());
    ASSERT_EQ(social.graphRequests.size(), 1u);
    const auto& request = social.graphRequests.front();
    EXPECT_EQ(request.path, "me");
    EXPECT_EQ(request.method, sdk::GraphMethod::GET);
    EXPECT_TRUE(request.params.empty());
    EXPECT_EQ(request.tag, "me");
}

TEST_F(FBHelperTest, ASuccessfulLoginHandsTheTokenOn) {
    fb->login();
    social.finishLogin(true);
    EXPECT_EQ(granted(), std::vector<std::string>{"EAAB-player-token-123"});
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(FBHelperTest, AFailedLoginShowsTheMessageBoxAndHandsNothingOn) {
    fb->login();
    social.finishLogin(false, "User cancelled the login");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "login failed");
    EXPECT_EQ(host.boxes[0].text, "User cancelled the login");
    EXPECT_TRUE(granted().empty());
    EXPECT_FALSE(fb->isLoggedIn());
}

// One answer to the "me" request: the tag and body the service returns, and whether the session's
// token must then reach the handler.
struct MeCase {
    std::string name;
    std::string tag, reply;
    bool handedOn;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MeCase. Failures then show the case name.
void PrintTo(const MeCase& c, std::ostream* os) { *os << c.name; }

class MeReply : public FBHelperTest, public ::testing::WithParamInterface<MeCase> {};

// The "me" reply shows the existing session is alive; its token then binds the account as a
// fresh sign-in would, so LOGIN works on an entrance reached while already signed in.
TEST_P(MeReply, HandsTheSessionsTokenOnOnlyWhenItNamesThePlayer) {
    const MeCase& c = GetParam();
    social.loggedIn = true;
    fb->login();
    // Recording starts after login, so only lines logged while the reply is handled are examined.
    engine::headless::LogRecorder log;
    social.answerGraph(c.tag, c.reply);
    EXPECT_EQ(granted().size(), c.handedOn ? 1u : 0u);
    // The NotJson reply is the bare name, so logging a body that cannot be parsed would fail here
    // too.
    for (const auto& line : log.lines()) EXPECT_EQ(line.find("Ada"), std::string::npos) << line;
}

// The last argument turns the case name into part of the test name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FBHelper, MeReply,
    ::testing::Values(MeCase{"NamesThePlayer", "me", R"({"name":"Ada","id":"10001"})", true},
                      MeCase{"Error", "me", R"({"error":{"message":"Session expired"}})", false},
                      MeCase{"NotJson", "me", "Ada", false},
                      MeCase{"OtherTag", "friends", R"({"name":"Ada","id":"10001"})", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(FBHelperTest, GetInstanceMakesItTheListenerAgain) {
    struct Other : sdk::SocialLoginListener {
        void onLogin(bool, const std::string&) override {}
        void onAPI(const std::string&, const std::string&) override {}
    } other;
    // other lives on this stack frame, so the helper has to be the listener again before the test
    // ends.
    social.setListener(&other);
    EXPECT_EQ(FBHelper::getInstance(), fb);
    EXPECT_EQ(social.listener, fb);
}

TEST_F(FBHelperTest, ASignInNobodyTakesIsLoggedWithoutTheToken) {
    fb->setAccessTokenHandler(nullptr);
    engine::headless::LogRecorder log;
    social.finishLogin(true);
    // Exactly one line is expected: the sign-in must leave a trace even though there is no handler
    // to take the token.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].find(social.accessToken), std::string::npos);
}

TEST_F(FBHelperTest, LogoutEndsTheSession) {
    social.loggedIn = true;
    fb->logout();
    EXPECT_EQ(social.logouts, 1);
    EXPECT_FALSE(fb->isLoggedIn());
    EXPECT_EQ(fb->getAccessToken(), "");
}

TEST(FBHelperWithoutSocialLogin, ALoginIsRefusedInTheNextPumpWithTheMessageBox) {
    // Without the fixture, the test clears the service itself, and does so before getInstance so
    // that the helper listens to whatever stands in when none is set. The refusal is queued: the
    // box appears in pump, not inside login.
    sdk::SocialLogin::setInstance(nullptr);
    TestHostBridge& host = TestHostBridge::install();
    FBHelper* fb = FBHelper::getInstance();
    fb->login();
    EXPECT_TRUE(host.boxes.empty());
    sdk::SocialLogin::getInstance().pump();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].title, "login failed");
    sdk::HostBridge::setInstance(nullptr);
}

}  // namespace
