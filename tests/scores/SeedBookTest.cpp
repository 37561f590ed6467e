// The server's seeds: asked ahead only when signed in, handed out once while fresh with the
// next one asked at once, a start that waits a moment for one on its way and never longer, and
// the deals remembered for the report.
#include <gtest/gtest.h>

#include "ScoresTestSupport.h"
#include "scores/Deal.h"

namespace {
using scores::SeedBook;

// Follows one level's seed through the book: ask() sends a request, a well-formed answer leaves a
// seed held, take() hands it out and asks for the next, and dealOf() finds it again by its number.
// The tests answer the recorded requests themselves and move the clock with runtime.step(), so a
// late or absent answer is simply one not given.
class SeedBookTest : public scorestest::ScoresTest {
protected:
    SeedBook& book() { return SeedBook::getInstance(); }
};

TEST_F(SeedBookTest, SeedsAreAskedForOnlyWhenSignedInAndOnceAtATime) {
    book().ask(1, 3);
    EXPECT_TRUE(sent("getLevelSeed").empty()) << "not signed in";
    connectReady();
    book().ask(1, 3);
    book().ask(1, 3);
    ASSERT_EQ(sent("getLevelSeed").size(), 1u);
    // Compares the whole set of fields, so an additional one would fail too.
    EXPECT_EQ(fields(sent("getLevelSeed")[0]), (nlohmann::json{{"eventKey", "getLevelSeed"}, {"level", 3}, {"map", 1}}));
    answerSeed(sent("getLevelSeed")[0], "9f1c04d2e7a35b60", 12);
    book().ask(1, 3);
    EXPECT_EQ(sent("getLevelSeed").size(), 1u) << "one is held";
}

TEST_F(SeedBookTest, AHeldSeedIsHandedOutOnceAndTheNextOneAskedAtOnce) {
    connectReady();
    book().ask(1, 3);
    answerSeed(sent("getLevelSeed")[0], "9f1c04d2e7a35b60", 12);
    const std::optional<scores::Deal> deal = book().take(1, 3);
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->seed, 0x9f1c04d2e7a35b60ull);
    EXPECT_TRUE(deal->fromServer);
    EXPECT_EQ(deal->contentVersion, 12);
    EXPECT_FALSE(book().take(1, 3)) << "once";
    EXPECT_EQ(sent("getLevelSeed").size(), 2u) << "the next attempt's, asked for now";
    ASSERT_TRUE(book().dealOf(deal->seed));
    EXPECT_EQ(book().dealOf(deal->seed)->contentVersion, 12);
    EXPECT_FALSE(book().dealOf(1234)) << "a deal made here";
}

TEST_F(SeedBookTest, AStaleSeedIsNotUsedAndAMalformedAnswerGivesNone) {
    connectReady();
    book().ask(1, 3);
    answerSeed(sent("getLevelSeed")[0], "9f1c04d2e7a35b60", 12);
    // One second past the holding time. take() then gives nothing but still asks for a fresh seed,
    // which is the second request.
    runtime.step(SeedBook::kHoldSeconds + 1);
    EXPECT_FALSE(book().take(1, 3));
    ASSERT_EQ(sent("getLevelSeed").size(), 2u);
    // Upper-case digits, eight digits instead of sixteen, and letters that are not hexadecimal.
    for (const char* bad : {"9F1C04D2E7A35B60", "9f1c04d2", "zz1c04d2e7a35b60"}) {
        answerSeed(sent("getLevelSeed").back(), bad, 12);
        EXPECT_FALSE(book().holds(1, 3)) << bad;
        // A bad answer must also end the wait for it. Otherwise this ask would send nothing, and
        // back() would be the request already answered.
        book().ask(1, 3);
    }
}

TEST_F(SeedBookTest, AStartWaitsForASeedOnItsWayButNeverLongerThanItsMoment) {
    int started = 0;
    book().whenSettled(1, 3, SeedBook::kStartWaitSeconds, [&] { ++started; });
    EXPECT_EQ(started, 1) << "nothing asked for: at once";

    connectReady();
    book().ask(1, 3);
    book().whenSettled(1, 3, SeedBook::kStartWaitSeconds, [&] { ++started; });
    EXPECT_EQ(started, 1);
    answerSeed(sent("getLevelSeed")[0], "9f1c04d2e7a35b60", 12);
    EXPECT_EQ(started, 2) << "the answer came";
    runtime.step(1.0);
    EXPECT_EQ(started, 2) << "and only once";

    book().take(1, 3);  // asks the next one, which does not come
    book().whenSettled(1, 3, SeedBook::kStartWaitSeconds, [&] { ++started; });
    runtime.step(SeedBook::kStartWaitSeconds / 2);
    EXPECT_EQ(started, 2);
    // Half the wait and then a whole one make one and a half, well past the limit.
    runtime.step(SeedBook::kStartWaitSeconds);
    EXPECT_EQ(started, 3) << "the moment passed";
}

}  // namespace
