// The analytics collector through the real server: good posts are stored in order and answered
// as the measurement protocol answers; bad or oversized ones are refused and store nothing; the
// report counts what was stored per day.
#include <cstdio>
#include <memory>

#include "server/collector/AnalyticsReport.h"
#include "server/storage/StorageWorker.h"
#include "support/HttpClient.h"
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

// Sends hits over plain HTTP to a running server, then reads the analytics table behind it. The
// helpers build form-encoded hits, one per line, for the batch path, the single-hit path and the
// query string. The first test checks the rows, their order and the report made from them; the
// second sends only bad posts and expects the table to stay empty.
const std::string kScreen = "v=1&tid=UA-1-1&cid=c1&t=screenview&cd=HOME_SCREEN";
// The action is pasted in without escaping, so pass only text that is valid in a form-encoded
// field.
std::string event(const std::string& action, int value = 1) {
    return "v=1&tid=UA-1-1&cid=c1&t=event&ec=GAME_EVENT&ea=" + action + "&el=1_2&ev=" + std::to_string(value);
}
// Puts the newline between copies and none at the end: three copies of "a" give "a\na\na".
std::string lines(const std::string& line, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i ? "\n" : "") + line;
    return out;
}

class Collector : public ServerFixture {
protected:
    // Fetches one row per stored hit and counts them.
    std::size_t stored() { return store().database().run("SELECT 1 FROM analytics_hits", {}).rows.size(); }
};

TEST_P(Collector, GoodPostsAreStoredInOrder) {
    const int port = startServer().port();
    const HttpAnswer first = httpRequest(port, "POST", "/batch", kScreen + "\n" + event("Level_Begin", 0));
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.header("content-type"), "image/gif");
    EXPECT_EQ(first.body.substr(0, 6), "GIF89a");
    EXPECT_EQ(httpRequest(port, "POST", "/collect", event("LevelSuccess", 3)).status, 200);
    // A GET carries its hit in the query string, in the same form as a POST body.
    EXPECT_EQ(httpGet(port, "/collect?" + event("LevelFail")).status, 200);
    // Twenty hits are still accepted in one batch; the other test shows that 21 are not.
    EXPECT_EQ(httpRequest(port, "POST", "/batch", lines(kScreen, 20)).status, 200);

    const SqlResult rows = store().database().run(
        "SELECT hit_type, screen, action, label, value FROM analytics_hits ORDER BY hit_order", {});
    // 2 from the first batch, 1 by POST, 1 by GET and 20 from the last batch. An assert, because
    // the rows are indexed next.
    ASSERT_EQ(rows.rows.size(), 24u);
    // Columns count from 0 in the order of the SELECT: 1 is the screen, 2 the action, 4 the value.
    EXPECT_EQ(rows.rows[0].text(1), "HOME_SCREEN");
    EXPECT_EQ(rows.rows[1].text(2), "Level_Begin");
    EXPECT_EQ(rows.rows[2].text(2), "LevelSuccess");
    EXPECT_EQ(rows.rows[2].integer(4), 3);
    EXPECT_EQ(rows.rows[3].text(2), "LevelFail");

    const std::string report = collector::analyticsReport(store().database(), 7, nowMs());
    EXPECT_NE(report.find("screen  HOME_SCREEN"), std::string::npos) << report;
    // One screen view from the first batch and 20 from the last.
    EXPECT_NE(report.find("21"), std::string::npos) << report;
    EXPECT_NE(report.find("event   GAME_EVENT / LevelSuccess"), std::string::npos) << report;
}

TEST_P(Collector, BadOrOversizedPostsAreRefusedWholeAndStoreNothing) {
    const int port = startServer().port();
    struct Case {
        const char* what;
        const char* method;
        const char* path;
        std::string body;
        int status;
    };
    // The status tells the kind of refusal: 400 for a bad hit or count, 413 for a body over the
    // size limit, 405 for the wrong method. Several bodies put good hits before the bad one, to
    // show that a batch is not stored in part.
    const Case cases[] = {
        {"no version", "POST", "/batch", "tid=UA-1-1&cid=c1&t=screenview&cd=X", 400},
        {"another version", "POST", "/batch", "v=2&tid=UA-1-1&cid=c1&t=screenview&cd=X", 400},
        {"no tracking id", "POST", "/batch", "v=1&cid=c1&t=screenview&cd=X", 400},
        {"no client id", "POST", "/batch", "v=1&tid=UA-1-1&t=screenview&cd=X", 400},
        {"another hit type", "POST", "/batch", "v=1&tid=UA-1-1&cid=c1&t=pageview&dp=/", 400},
        {"screen view without its name", "POST", "/batch", "v=1&tid=UA-1-1&cid=c1&t=screenview", 400},
        {"event without its action", "POST", "/batch", "v=1&tid=UA-1-1&cid=c1&t=event&ec=A", 400},
        {"negative value", "POST", "/batch", event("X", -1), 400},
        {"value not a number", "POST", "/batch", kScreen + "\nv=1&tid=UA-1-1&cid=c1&t=event&ec=A&ea=B&ev=1x", 400},
        {"bad escape", "POST", "/batch", kScreen + "%zz", 400},
        {"a bad hit among good ones", "POST", "/batch", kScreen + "\n" + event("Y") + "\nv=1", 400},
        {"21 hits", "POST", "/batch", lines(kScreen, 21), 400},
        {"two hits on /collect", "POST", "/collect", kScreen + "\n" + kScreen, 400},
        {"over 16 KiB", "POST", "/batch", kScreen + "&cd=" + std::string(17 * 1024, 'x'), 413},
        {"a field over 500 bytes", "POST", "/batch", "v=1&tid=UA-1-1&cid=c1&t=screenview&cd=" + std::string(600, 'x'), 400},
        {"empty", "POST", "/batch", "", 400},
        {"GET of the batch", "GET", "/batch", "", 405},
    };
    for (const Case& c : cases)
        EXPECT_EQ(httpRequest(port, c.method, c.path, c.body).status, c.status) << c.what;
    // Checked once after the whole table, so a failure here does not say which post was stored.
    EXPECT_EQ(stored(), 0u);
}

// Instantiates the suite; without it neither test body would run.
KELO_BOTH_BACKENDS(Collector);

}  // namespace
}  // namespace keloserver::testing
