// The desktop sign-in's session as the provider's token answer grants it: the life it is given,
// and the answers that grant none (the inputs of fuzz/regressions/social_session/ among them).
#include <gtest/gtest.h>

#include "sdk/desktop/social/SocialSession.h"
#include "support/RegressionInputs.h"

namespace {
using sdk::social::kMaxSessionSeconds;
using sdk::social::sessionFromTokenAnswer;

// Feeds token answers and session file texts to the parsing functions and checks the session, or
// the lack of one, that comes back. The current time is an argument, so each expiry can be
// compared exactly with this fixed instant plus the granted life.
constexpr std::int64_t kNow = 1700000000;

// The value is pasted in without quotes, so "3600" becomes the JSON number 3600.
std::string answer(const std::string& expiresIn) {
    return R"({"access_token": "Vh3kQ9xL2mN8pR4t", "token_type": "bearer", "expires_in": )" + expiresIn + "}";
}

// The life is added to the given time: 1700000000 + 5184000 = 1705184000. The last two cases sit
// on the limit, 365 * 86400 = 31536000, and one second above it, and both get the limit.
TEST(SocialSession, ATokenAnswerGrantsItsLifeUpToAYear) {
    const struct {
        const char* expiresIn;
        std::int64_t life;
    } cases[] = {{"5184000", 5184000}, {"1", 1}, {"31536000", kMaxSessionSeconds}, {"31536001", kMaxSessionSeconds}};
    for (const auto& c : cases) {
        const auto session = sessionFromTokenAnswer(200, answer(c.expiresIn), kNow);
        // Stops here when there is no session, since the next lines dereference it.
        ASSERT_TRUE(session) << c.expiresIn;
        EXPECT_EQ(session->token, "Vh3kQ9xL2mN8pR4t");
        EXPECT_EQ(session->expiresAt, kNow + c.life) << c.expiresIn;
    }
    const auto huge = sessionFromTokenAnswer(200, regressionInput("social_session", "expires-in-huge.json"), kNow);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->expiresAt, kNow + kMaxSessionSeconds);
}

TEST(SocialSession, AnAnswerWithoutAGoodLifeOrTokenGrantsNothing) {
    for (const char* name : {"expires-in-negative.json", "expires-in-beyond-int64.json", "expires-in-text.json"})
        EXPECT_FALSE(sessionFromTokenAnswer(200, regressionInput("social_session", name), kNow)) << name;
    // In turn: a zero life, a fractional one, an empty token, no token, JSON that is not an
    // object, and no JSON at all.
    for (const char* body : {R"({"access_token": "t", "expires_in": 0})", R"({"access_token": "t", "expires_in": 3600.5})",
                             R"({"access_token": "", "expires_in": 3600})", R"({"expires_in": 3600})", "[]", "not json"})
        EXPECT_FALSE(sessionFromTokenAnswer(200, body, kNow)) << body;
    // The body would be good with status 200, so the status alone refuses it.
    EXPECT_FALSE(sessionFromTokenAnswer(400, answer("3600"), kNow));
}

TEST(SocialSession, ASessionFileOutOfRangeIsNoSession) {
    EXPECT_FALSE(sdk::social::readSessionFile(regressionInput("social_session", "expires-at-beyond-int64.json")));
    // Writes a session as file text and reads it back, so writer and reader are held to the same
    // format.
    const auto kept = sdk::social::readSessionFile(sdk::social::sessionFileText({"Vh3kQ9xL2mN8pR4t", kNow}));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->token, "Vh3kQ9xL2mN8pR4t");
    EXPECT_EQ(kept->expiresAt, kNow);
}

}  // namespace
