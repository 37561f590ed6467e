// Won attempts reach the server as results it plays again: what goes on the wire, which answers
// are final and which keep the result for the next sign-in, the file that keeps them across
// launches, and what the screens are told.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "ScoresTestSupport.h"
#include "engine/UserDefaults.h"
#include "scores/ContentVersion.h"
#include "scores/Deal.h"

namespace {
using scores::ResultReports;
using scores::Verdict;
using Kind = scores::Verdict::Kind;

// Plays both sides of the exchange by hand: a test reports a win, picks the recorded
// postLevelScore request, answers or fails it, then compares the verdict with keptCount(). Two
// things must be in place before a result goes out, a session and a content version. The fixture
// starts with neither, so each test sets up what it needs. Resetting the ResultReports instance
// plays a new launch: what was in memory is gone, and the count that follows has to come from the
// file.
class ResultReportsTest : public scorestest::ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        // Zero stands for no version to name. From this state a win is HELD even with a session,
        // until setContentVersion() is called.
        engine::UserDefaults::getInstance().setIntegerForKey(scores::kContentVersionKey, 0);
    }
    ResultReports& reports() { return ResultReports::getInstance(); }
    // A win of level 1_3 with a deal made here.
    Verdict reportLocalWin(ResultReports::Told told = nullptr) {
        // Seed 77 is never handed out by the SeedBook in these tests, so the report has no deal to
        // look up and names the game's own version.
        return reports().reportWin(1, 3, 1230, recordOf(77), std::move(told));
    }
};

TEST_F(ResultReportsTest, AWinOnTheServersSeedNamesItsContentVersionAndAnOtherTheGamesOwn) {
    connectReady();
    scores::SeedBook::getInstance().ask(1, 3);
    answerSeed(sent("getLevelSeed").at(0), "9f1c04d2e7a35b60", 12);
    // take() also makes the book remember the deal. That is how reportWin(), which is given only
    // the record and its seed, can find version 12 again.
    const std::optional<scores::Deal> deal = scores::SeedBook::getInstance().take(1, 3);
    ASSERT_TRUE(deal);
    // Set after the seed came, and to a different number, so the two sources cannot be confused:
    // the report on the server's seed must still say 12, the local one 9.
    scores::setContentVersion(9);

    EXPECT_EQ(reports().reportWin(1, 3, 1230, recordOf(deal->seed)).kind, Kind::SENT);
    EXPECT_EQ(reportLocalWin().kind, Kind::SENT);
    const auto posts = sent("postLevelScore");
    ASSERT_EQ(posts.size(), 2u);
    const nlohmann::json ranked = fields(posts[0]);
    EXPECT_EQ(ranked["contentVersion"], 12) << "the seed's version";
    EXPECT_EQ(ranked["map"], 1);
    EXPECT_EQ(ranked["level"], 3);
    EXPECT_EQ(ranked["score"], 1230);
    // The attempt travels as a string that itself holds JSON, so it is parsed a second time before
    // the comparison.
    EXPECT_EQ(nlohmann::json::parse(ranked["attempt"].get<std::string>()), recordOf(deal->seed).toJson());
    EXPECT_FALSE(ranked.contains("daily"));
    EXPECT_EQ(fields(posts[1])["contentVersion"], 9) << "the content the game has";
}

// One scripted answer and what must follow from it. With error set, body is the error object given
// to fail(); otherwise it is wrapped as scriptData in a normal answer.
struct AnswerCase {
    std::string name;
    bool error;
    nlohmann::json body;
    Kind kind;
    bool keptAfter;
    std::string line;  // the localisation key the screens show
};
// googletest finds this by argument lookup and prints the case's name on a failure instead of the
// struct's raw bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class EveryAnswer : public ResultReportsTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(EveryAnswer, IsFinalOrKeepsTheResultAndTellsTheScreen) {
    const AnswerCase& c = GetParam();
    connectReady();
    scores::setContentVersion(9);
    // Stays empty until the callback runs, so a verdict that never arrives fails differently from
    // a wrong one.
    std::optional<Verdict> told;
    reportLocalWin([&](const Verdict& verdict) { told = verdict; });
    ASSERT_EQ(reports().keptCount(), 1u) << "kept until answered";
    const auto post = sent("postLevelScore").at(0);
    if (c.error) {
        service->fail(post, c.body);
    } else {
        service->answer(post, scriptData(c.body));
    }
    runtime.frame();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->kind, c.kind);
    EXPECT_EQ(scores::lineKeyOf(*told), c.line);
    EXPECT_EQ(reports().keptCount(), c.keptAfter ? 1u : 0u);
    // Drops the copy in memory, so the second count is read back from the file. A result removed
    // or kept only in memory would pass the check above and fail here.
    ResultReports::resetInstance();
    EXPECT_EQ(reports().keptCount(), c.keptAfter ? 1u : 0u) << "the file says the same";
}

// The cases fall into three groups. A normal answer is final whether ranked is true or false; an
// error about the seed or the result is final as REFUSED; an error about the server, the time, the
// rate or the session leaves the result HELD and still in the file.
INSTANTIATE_TEST_SUITE_P(
    ResultReports, EveryAnswer,
    ::testing::Values(
        AnswerCase{"Ranked", false, {{"rank", 4}, {"ranked", true}, {"score", 1230}, {"stars", 3}, {"verified", true}, {"won", true}},
                   Kind::RANKED, false, "RANKED_PLACE"},
        AnswerCase{"Offline", false, {{"ranked", false}, {"score", 1230}, {"stars", 3}, {"unranked", "NO_SERVER_SEED"}},
                   Kind::UNRANKED, false, "NOT_RANKED_OFFLINE"},
        AnswerCase{"Expired", false, {{"ranked", false}, {"score", 1230}, {"stars", 3}, {"unranked", "SEED_EXPIRED"}},
                   Kind::UNRANKED, false, "NOT_RANKED_EXPIRED"},
        AnswerCase{"Practice", false, {{"ranked", false}, {"unranked", "PRACTICE"}}, Kind::UNRANKED, false,
                   "NOT_RANKED_PRACTICE"},
        AnswerCase{"SeedUsed", true, {{"seed", "USED"}}, Kind::REFUSED, false, "NOT_RANKED_REFUSED"},
        AnswerCase{"ScoreMismatch", true, {{"result", "SCORE_MISMATCH"}, {"detail", "the attempt replays to 830"}},
                   Kind::REFUSED, false, "NOT_RANKED_REFUSED"},
        AnswerCase{"ServerBusy", true, {{"server", "BUSY"}}, Kind::HELD, true, "RESULT_HELD"},
        AnswerCase{"ServerUnavailable", true, {{"server", "UNAVAILABLE"}}, Kind::HELD, true, "RESULT_HELD"},
        AnswerCase{"NoAnswerInTime", true, {{"timeout", "NO_ANSWER"}}, Kind::HELD, true, "RESULT_HELD"},
        AnswerCase{"TooManyRequests", true, {{"rate", "TOO_MANY_REQUESTS"}}, Kind::HELD, true, "RESULT_HELD"},
        AnswerCase{"NotSignedIn", true, {{"authentication", "NOT_SIGNED_IN"}}, Kind::HELD, true, "RESULT_HELD"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(ResultReportsTest, AWinWithoutASessionWaitsInItsFileAndGoesAtTheNextSignIn) {
    scores::setContentVersion(9);
    EXPECT_EQ(reportLocalWin().kind, Kind::HELD);
    EXPECT_TRUE(sent("postLevelScore").empty());

    // The next launch: the file is read again, and the sign-in sends what it holds.
    ResultReports::resetInstance();
    ASSERT_EQ(reports().keptCount(), 1u);
    connectReady();
    // The sign-in listener was registered in SetUp and is not registered again after the reset, so
    // it has to reach the new instance and not the one it started with.
    gs->signedIn();
    const auto posts = sent("postLevelScore");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(fields(posts[0])["score"], 1230);
    EXPECT_EQ(fields(posts[0])["contentVersion"], 9);
    service->answer(posts[0], scriptData({{"ranked", false}, {"unranked", "NO_SERVER_SEED"}}));
    runtime.frame();
    EXPECT_EQ(reports().keptCount(), 0u);
}

TEST_F(ResultReportsTest, AResultWithoutAContentVersionToNameWaitsUntilTheContentComesDown) {
    connectReady();
    EXPECT_EQ(reportLocalWin().kind, Kind::HELD);
    EXPECT_TRUE(sent("postLevelScore").empty());
    // Nothing runs between this call and the check, neither a frame nor a sign-in: setting the
    // version must itself send what was waiting for one.
    scores::setContentVersion(14);
    const auto posts = sent("postLevelScore");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(fields(posts[0])["contentVersion"], 14);
}

TEST_F(ResultReportsTest, AFileThatCannotBeReadIsSetAsideAndNothingOfItIsSent) {
    // The JSON breaks off inside its first report. It is written before the test first uses
    // reports(), so that the instance meets it when it loads.
    FileOperation::writeToFile(ResultReports::kFileName, "{\"reports\": [ {\"map\": 1,", false);
    EXPECT_EQ(reports().keptCount(), 0u);
    EXPECT_FALSE(FileOperation::readFromFile(ResultReports::kFileName + std::string(".damaged-1"), false).empty())
        << "what it held is kept for a later look";
    scores::setContentVersion(9);
    connectReady();
    EXPECT_EQ(reportLocalWin().kind, Kind::SENT) << "a new file takes its place";
}

TEST_F(ResultReportsTest, TheOldestKeptResultsGiveWayPastTheLimit) {
    scores::setContentVersion(9);
    // Without a session every win is held. Score i and seed i + 1 make each result distinct, so
    // the score shows which ones were dropped: 0, 1 and 2 go, and 3 becomes the oldest.
    for (std::size_t i = 0; i < ResultReports::kMaxKept + 3; ++i) {
        reports().reportWin(1, 3, static_cast<int>(i), recordOf(i + 1));
    }
    ResultReports::resetInstance();
    ASSERT_EQ(reports().keptCount(), ResultReports::kMaxKept);
    connectReady();
    gs->signedIn();
    const auto posts = sent("postLevelScore");
    ASSERT_EQ(posts.size(), ResultReports::kMaxKept);
    EXPECT_EQ(fields(posts.front())["score"], 3) << "oldest first, the first three gone";
}

}  // namespace
