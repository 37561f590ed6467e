// The newest sign-in survives, in whatever order claims and news of sign-ins arrive.
#include <gtest/gtest.h>

#include "server/service/SessionRegistry.h"

namespace keloserver {
namespace {

// Feeds a registry claims (player, generation, tag, session) and news of sign-ins (player,
// generation, tag), then counts how often each session was told to terminate. Counting, rather
// than setting a flag, also catches a session ended twice. The order of claim and observe calls is
// what the tests vary, and each test builds a new registry so that no generation carries over.
struct Session final : LiveSession {
    int terminated = 0;
    void terminate() override { ++terminated; }
};

TEST(SessionRegistry, ANewerClaimEndsTheOlderSessionNeverTheOtherWayRound) {
    SessionRegistry registry;
    auto older = std::make_shared<Session>();
    auto newer = std::make_shared<Session>();
    registry.claim("p", 1, "a/1", older);
    registry.claim("p", 2, "a/2", newer);
    EXPECT_EQ(older->terminated, 1);
    EXPECT_EQ(newer->terminated, 0);

    // A claim that comes late (its commit was earlier) ends itself.
    auto late = std::make_shared<Session>();
    registry.claim("p", 1, "a/3", late);
    EXPECT_EQ(late->terminated, 1);
    EXPECT_EQ(newer->terminated, 0);
}

TEST(SessionRegistry, NewsOfASignInElsewhere) {
    struct Case {
        const char* name;
        bool newsFirst;
        // The loop claims generation 4 with tag a/1, so 5 is a newer sign-in, 3 an older one, and
        // 4 with tag a/1 is the claim itself heard back.
        std::int64_t newsGeneration;
        const char* newsTag;
        bool ended;
    } cases[] = {
        {"a newer sign-in elsewhere ends the session", false, 5, "b/1", true},
        {"an older sign-in elsewhere does not", false, 3, "b/1", false},
        {"the session's own sign-in heard back does not", false, 4, "a/1", false},
        {"news of a newer sign-in before the claim ends the claim", true, 5, "b/1", true},
        {"news of an older sign-in before the claim does not", true, 3, "b/1", false},
        {"the session's own news before its claim does not", true, 4, "a/1", false},
    };
    for (const Case& c : cases) {
        SessionRegistry registry;
        auto session = std::make_shared<Session>();
        if (c.newsFirst) registry.observe("p", c.newsGeneration, c.newsTag);
        registry.claim("p", 4, "a/1", session);
        if (!c.newsFirst) registry.observe("p", c.newsGeneration, c.newsTag);
        EXPECT_EQ(session->terminated, c.ended ? 1 : 0) << c.name;
    }
}

TEST(SessionRegistry, AHolderThatSignedInAgainTakesItsOwnNewerNewsForItsOwn) {
    SessionRegistry registry;
    auto session = std::make_shared<Session>();
    registry.claim("p", 1, "a/1", session);
    // Its second sign-in (generation 2) is heard before that claim is made.
    registry.observe("p", 2, "a/1");
    // The same session claims again under a higher generation. It replaces its own earlier claim,
    // so it must not be ended as the older holder.
    registry.claim("p", 2, "a/1", session);
    EXPECT_EQ(session->terminated, 0);
    registry.observe("p", 3, "");
    EXPECT_EQ(session->terminated, 1);
}

TEST(SessionRegistry, ReleasedPlayersAreForgotten) {
    SessionRegistry registry;
    auto session = std::make_shared<Session>();
    registry.claim("p", 1, "a/1", session);
    registry.release("p", session.get());
    EXPECT_TRUE(registry.signedIn().empty());
    // Generation 9 is above the released 1, so a registry that still held the session would end it
    // here.
    registry.observe("p", 9, "b/1");
    EXPECT_EQ(session->terminated, 0);
}

}  // namespace
}  // namespace keloserver
