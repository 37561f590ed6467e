// Results the server replays, against the real server with a protocol client: attempts played
// with the level model in the test, on seeds the server issued, the daily challenge, and the
// replays of ranked rows.
#include <algorithm>

#include "level/LevelSession.h"
#include "server/scores/DailyChallenge.h"
#include "server/storage/ScoreStore.h"
#include "server/storage/StorageWorker.h"
#include "support/HonestPlayer.h"
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Drives a real server through protocol clients and checks what it does with reported attempts. A
// test asks the server for a seed, plays the level on it with the same level model in its own
// process, and posts the score with the recorded inputs. It then looks for the effect in the
// answer, on the leaderboard and in the store. This works only while the level JSON played here
// equals the content uploaded to the server, since a replay on other content is another game. The
// content therefore goes up first, and its version travels with the reports. This secret is given
// to the server and to the local choice of the daily level, which must agree.
constexpr const char* kDailySecret = "daily-secret-of-the-tests";

// A move level that an honest player wins in a few moves: sixteen tomatoes to collect, in a
// table of more tomatoes than apples.
json level(int map, int levelId, int moves = 15) {
    // The two probabilities add up to 100. Everything but the map, the level id and the moves is
    // fixed, so two calls with the same arguments give the same level, which lets a test rebuild
    // what it uploaded instead of keeping it. A different move count makes a changed version of
    // the same level.
    return {{"dynamicObjectList",
             {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "TOMATO"}, {"probability", 60}},
              {{"dynamicObjectType", "DEFAULT"}, {"objectName", "APPLE"}, {"probability", 40}}}},
            {"gameType", "MOVE"},
            {"gameTypeCount", moves},
            {"levelId", levelId},
            {"mapId", map},
            {"missionList", {{{"missionCount", 16}, {"missionObject", "TOMATO"}, {"missionType", "COLLECT_OBJECT"}}}},
            {"starPointList", {30, 60, 90}},
            {"staticObjectList", json::array()},
            {"tag", "t"}};
}

// No stars are required, so only the order of the levels can keep one of them closed.
json map(int mapId, std::vector<json> levels) {
    return {{"levelList", levels}, {"mapId", mapId}, {"mapName", "Test"}, {"requiredStars", 0}};
}

json board(const std::string& code, int count = 20) {
    return {{"@class", ".LeaderboardDataRequest"}, {"entryCount", count}, {"social", false}, {"leaderboardShortCode", code}};
}

// The code names the level before the map: level 1 of map 5. The board of level 2 differs only in
// that first number.
const char* kLevelBoard = "levelScoreLeaderboard.level.1.map.5";

class Scores : public ServerFixture {
protected:
    // A server whose content is map 5 with two levels; returns the content version.
    std::int64_t startWithContent() {
        // The account that uploads has to be in the server's list of authors, so the name here and
        // the one signed in below must stay the same.
        startServer({{"authors", {"author"}}, {"scores", {{"daily_secret", kDailySecret}}}});
        author_ = openClient();
        author_->signIn("author");
        return upload(map(5, {level(5, 1), level(5, 2)}));
    }
    std::int64_t upload(const json& content) {
        // The map travels as a string of JSON inside the event, not as a nested object.
        const json answer = author_->request(logEvent("updateGameMap", {{"mapData", content.dump()}}));
        // EXPECT rather than ASSERT, because a GoogleTest ASSERT returns without a value and so
        // cannot stand in a function that returns one.
        EXPECT_FALSE(answer.contains("error")) << answer.dump();
        return answer["scriptData"]["version"].get<std::int64_t>();
    }

    // Returns the whole answer and not just its script data, so that a caller can look at the
    // error as well as at the seed.
    static json seedFor(WsClient& client, int mapId, int levelId) {
        return client.request(logEvent("getLevelSeed", {{"map", mapId}, {"level", levelId}}));
    }
    // The report of an attempt: its score as claimed, the record as the client keeps it.
    static json report(int mapId, int levelId, std::int64_t version, const level::AttemptRecord& record, int score) {
        // The score is a parameter of its own and is not taken from the record, which lets a test
        // claim a score that the inputs do not reach. Like the map, the attempt is sent as JSON
        // text.
        return logEvent("postLevelScore", {{"map", mapId},
                                           {"level", levelId},
                                           {"score", score},
                                           {"contentVersion", version},
                                           {"attempt", record.toJson().dump()}});
    }
    // Asks a seed for the level, plays it honestly and reports it; the answer's script data.
    json playRanked(WsClient& client, int levelId, std::int64_t version, level::AttemptRecord* played = nullptr) {
        const json seed = seedFor(client, 5, levelId);
        EXPECT_FALSE(seed.contains("error")) << seed.dump();
        // Plays the level with its default moves, so this helper fits only while that form of the
        // level is the one on the server.
        const level::LevelSession session = playHonestly(level(5, levelId), seedOf(seed["scriptData"]["seed"]));
        EXPECT_TRUE(session.won()) << "the test's level is one an honest player wins";
        if (played) *played = session.record();
        return client.request(report(5, levelId, version, session.record(), session.score()))["scriptData"];
    }

    // Kept open for the whole test, because a test may upload again later, as the replay test does
    // to change a level under an existing row.
    std::unique_ptr<WsClient> author_;
};

TEST_P(Scores, AnHonestAttemptOnAServerSeedIsRankedWithTheServersScore) {
    const std::int64_t version = startWithContent();
    auto client = openClient();
    const std::string player = client->signIn("phone");
    // Both refusals come before any win. Level 2 exists but is closed, while level 9 is not in the
    // content at all, and the two must be told apart.
    EXPECT_EQ(errorOf(seedFor(*client, 5, 2)), json({{"level", "NOT_OPEN"}})) << "level 2 opens with a win of level 1";
    EXPECT_EQ(errorOf(seedFor(*client, 5, 9)), json({{"level", "UNKNOWN"}}));

    const json seed = seedFor(*client, 5, 1)["scriptData"];
    EXPECT_EQ(seed["contentVersion"], version);
    const level::LevelSession session = playHonestly(level(5, 1), seedOf(seed["seed"]));
    ASSERT_TRUE(session.won());
    const json answer = client->request(report(5, 1, version, session.record(), session.score()));
    // The script data is compared as a whole, so an extra field fails the test just as a missing
    // one does. The expected score and stars come from the local session, which shows that the
    // server's replay reached the same end.
    EXPECT_EQ(answer["scriptData"], json({{"leaderboardShortCode", kLevelBoard},
                                          {"rank", 1},
                                          {"ranked", true},
                                          {"score", session.score()},
                                          {"stars", session.snapshot().stars},
                                          {"verified", true},
                                          {"won", true}}))
        << answer.dump();
    const json rows = client->request(board(kLevelBoard))["data"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["score"], session.score());
    EXPECT_EQ(rows[0]["userId"], player);
    // The board and the player's own progress are looked up separately: the row above came through
    // the protocol, this entry is read straight from the store.
    EXPECT_EQ(store().levelEntry(player, 5, 1)->score, session.score()) << "the player's progress too";
    EXPECT_FALSE(seedFor(*client, 5, 2).contains("error")) << "the win opened level 2";

    // Sent again (its answer lost), the same report is answered the same and stored once.
    const json again = client->request(report(5, 1, version, session.record(), session.score()));
    EXPECT_EQ(again["scriptData"], answer["scriptData"]) << again.dump();
    EXPECT_EQ(client->request(board(kLevelBoard))["data"].size(), 1u);
}

// What a player might send instead of an honest report: each is refused with its reason,
// nothing of it is stored, and the connection goes on.
TEST_P(Scores, ForgedEditedAndBorrowedReportsAreRefusedAndStoreNothing) {
    const std::int64_t version = startWithContent();
    auto cheat = openClient();
    const std::string cheater = cheat->signIn("cheat");
    auto other = openClient();
    other->signIn("other");

    // Each call asks for a new seed in the name of the given client, so the attempt it returns
    // belongs to that client. Nothing is reported here, and the seed stays unused.
    const auto honest = [&](WsClient& client) {
        const json seed = seedFor(client, 5, 1)["scriptData"];
        return playHonestly(level(5, 1), seedOf(seed["seed"]));
    };
    const level::LevelSession played = honest(*cheat);
    const level::AttemptRecord record = played.record();
    const int score = played.score();

    level::AttemptRecord edited = record;
    ASSERT_GE(edited.inputs.size(), 1u);
    edited.inputs.erase(edited.inputs.begin());  // one figure fewer: another game
    level::AttemptRecord nonFigure = record;
    // Cells are numbered row by row on a board six wide, so steps of 7 go one down and one right:
    // 0, 7, 14 and 21 are the first four cells of the diagonal.
    nonFigure.inputs[0].cells = {0, 7, 14, 21};  // a diagonal is never a figure
    level::AttemptRecord continued = record;
    // The continue is put second and takes the time of the first input. Times then never run
    // backwards, and the report is refused for the continue itself rather than as a malformed log.
    continued.inputs.insert(continued.inputs.begin() + 1,
                            level::Input{continued.inputs[0].at, level::Input::Kind::CONTINUE, {}, 1});
    json offBoard = record.toJson();
    // The board has 36 cells, 0 to 35, so 36 is the first number past its end. The edit is made in
    // the JSON, which can hold values that never came from a session.
    offBoard["inputs"][0]["select"][0] = 36;
    json backwards = record.toJson();
    // Both selections stay on the board, which leaves the fall from 500000 to 400000 as the fault.
    backwards["inputs"] = {{{"at", 500000}, {"select", {0, 1, 2, 3}}}, {{"at", 400000}, {"select", {6, 7, 8, 9}}}};
    json tooMany = record.toJson();
    // The added inputs all carry the record's end time, so their order is valid and their number
    // is what is wrong. The expected code is INVALID and not TOO_LONG, so this text also has to
    // stay below the size limit that the two cases of blanks go over.
    for (int i = 0; i < 2001; ++i) tooMany["inputs"].push_back({{"at", record.end}, {"leave", true}});
    const level::LevelSession another = honest(*other);

    // Starts from a valid report and swaps only its attempt. A string goes in as it is, which
    // allows text that is not JSON, while any other value is dumped first. A negative claim stands
    // for the honest score.
    const auto with = [&](const json& attempt, int claimed = -1) {
        json frame = report(5, 1, version, record, claimed < 0 ? score : claimed);
        frame["attempt"] = attempt.is_string() ? attempt.get<std::string>() : attempt.dump();
        return frame;
    };
    // A log edited by hand replays to another game: another score, or an end not reached, or an
    // input it cannot take.
    const json replaysOtherwise = json::array({{{"result", "SCORE_MISMATCH"}}, {{"attempt", "NOT_FINISHED"}},
                                              {{"attempt", "IMPOSSIBLE"}}});
    // The seed 42 was not issued by the server. With the issued seed of level 1, a report for
    // level 2 is refused as OTHER_LEVEL, although that level is closed too. Only a seed the server
    // does not know lets the report get as far as NOT_OPEN.
    level::AttemptRecord offlineSeed = record;
    offlineSeed.seed = 42;
    struct Case {
        const char* what;
        json frame;
        json error;  // or a list of the errors it may be
    };
    // The cases share one connection and one unused seed, so a refusal that closed the connection
    // or used up the seed would show in a later case or in the honest report after the loop.
    // 2147483647 is the largest 32-bit signed integer.
    const std::vector<Case> cases = {
        {"a forged score", report(5, 1, version, record, 2147483647), {{"result", "SCORE_MISMATCH"}}},
        {"an edited log", report(5, 1, version, edited, score), replaysOtherwise},
        {"a selection that is no figure, claimed as one", report(5, 1, version, nonFigure, score), replaysOtherwise},
        {"a continue without a loss", report(5, 1, version, continued, score), {{"attempt", "IMPOSSIBLE"}}},
        {"a cell off the board", with(offBoard), {{"attempt", "INVALID"}}},
        {"times going backwards", with(backwards), {{"attempt", "INVALID"}}},
        {"more inputs than an attempt takes", with(tooMany), {{"attempt", "INVALID"}}},
        {"a log over its size", with(std::string(70 * 1024, ' ')), {{"attempt", "TOO_LONG"}}},
        {"a log of a megabyte", with(std::string(1024 * 1024, ' ')), {{"attempt", "TOO_LONG"}}},
        {"not JSON", with(std::string("{\"seed\"")), {{"attempt", "INVALID"}}},
        {"another player's seed", report(5, 1, version, another.record(), another.score()), {{"seed", "NOT_YOURS"}}},
        {"a content version to come", report(5, 1, version + 1, record, score), {{"contentVersion", "UNKNOWN"}}},
        {"a seed of another level", report(5, 2, version, record, score), {{"seed", "OTHER_LEVEL"}}},
        {"a level not open", report(5, 2, version, offlineSeed, score), {{"level", "NOT_OPEN"}}},
        {"an attempt without its version", logEvent("postLevelScore", {{"map", 5}, {"level", 1}, {"score", 1},
                                                                      {"attempt", record.toJson().dump()}}),
         {{"contentVersion", "REQUIRED"}}},
    };
    for (const Case& c : cases) {
        const json answer = cheat->request(c.frame);
        json error = errorOf(answer);
        error.erase("detail");  // a person's text; the code is what a client acts on
        if (c.error.is_array()) EXPECT_NE(std::find(c.error.begin(), c.error.end(), error), c.error.end()) << c.what << ": " << answer.dump();
        else EXPECT_EQ(error, c.error) << c.what << ": " << answer.dump();
        EXPECT_FALSE(cheat->closed()) << c.what;
    }
    // Checked after all the cases and before the honest report, which will add a row and an entry
    // of its own.
    EXPECT_EQ(cheat->request(board(kLevelBoard))["data"], json::array()) << "no refused report ranks";
    EXPECT_FALSE(store().levelEntry(cheater, 5, 1).has_value()) << "nor counts as progress";

    // The seed still serves its honest attempt once; used, it serves no other.
    EXPECT_EQ(cheat->request(report(5, 1, version, record, score))["scriptData"]["ranked"], true);
    // A second honest game on a seed of its own, to get inputs that differ from the first report.
    // Sending the first report again would count as a repeat and get its old answer, not a
    // refusal.
    level::LevelSession again = honest(*cheat);
    level::AttemptRecord reused = again.record();
    reused.seed = record.seed;
    std::string fault;
    // With the seed swapped, the inputs play out on another board and end in another score.
    // Replaying them here gives the score that the server would find as well, so the claim is true
    // and the used seed is what remains to refuse.
    const level::LevelSession replayed = level::LevelSession::replay(*level::Definition::fromJson(level(5, 1), fault), reused);
    EXPECT_EQ(errorOf(cheat->request(report(5, 1, version, reused, replayed.score()))), json({{"seed", "USED"}}));
    EXPECT_EQ(cheat->request(board(kLevelBoard))["data"].size(), 1u);
}

// Attempts without a server seed, and the first form's bare scores, are the player's progress
// and rank nowhere; the answer says why.
TEST_P(Scores, WithoutAServerSeedAnAttemptCountsForProgressOnly) {
    const std::int64_t version = startWithContent();
    auto client = openClient();
    const std::string player = client->signIn("offline");
    // The test picks this seed itself, so the server has no record of having issued it. The
    // attempt can still be replayed, which is why the answer is verified but not ranked.
    const level::LevelSession offline = playHonestly(level(5, 1), 0x1234abcd5678ef90ull);
    ASSERT_TRUE(offline.won());
    const json answer = client->request(report(5, 1, version, offline.record(), offline.score()))["scriptData"];
    EXPECT_EQ(answer["verified"], true);
    EXPECT_EQ(answer["ranked"], false);
    EXPECT_EQ(answer["unranked"], "NO_SERVER_SEED");
    EXPECT_EQ(store().levelEntry(player, 5, 1)->score, offline.score());
    EXPECT_FALSE(seedFor(*client, 5, 2).contains("error")) << "its win opens the next level";

    // Without an attempt no content version is asked for, whereas an attempt sent without one is
    // refused in the test above. Level 2 is open by now through the offline win, so the missing
    // attempt is the reason given.
    const json bare = client->request(logEvent("postLevelScore", {{"map", 5}, {"level", 2}, {"score", 2147483647}}));
    EXPECT_EQ(bare["scriptData"], json({{"ranked", false}, {"unranked", "NO_ATTEMPT"}, {"verified", false}}));
    EXPECT_EQ(client->request(board(kLevelBoard))["data"], json::array());
    EXPECT_EQ(client->request(board("levelScoreLeaderboard.level.2.map.5"))["data"], json::array());
}

TEST_P(Scores, TheDailyChallengeGivesEveryoneOneLevelAndDealAndRanksOneTryADay) {
    startWithContent();
    auto ayse = openClient();
    ayse->signIn("ayse");
    auto bora = openClient();
    bora->signIn("bora");

    // The day's level and deal are the server's choice from its content, reproducibly.
    const std::string today = scores::dayOf(nowMs());
    // The catalogue has to hold the same levels as startWithContent uploads. With the day and the
    // secret equal too, the choice made here must match the server's.
    std::vector<scores::CatalogueLevel> catalogue = {{5, 1, level(5, 1)}, {5, 2, level(5, 2)}};
    const scores::DailyChoice expected = *scores::chooseDaily(today, catalogue, kDailySecret);
    const json shown = ayse->request(logEvent("getDailyChallenge"))["scriptData"];
    EXPECT_EQ(shown["day"], today);
    EXPECT_EQ(shown["map"], expected.map);
    EXPECT_EQ(shown["level"], expected.level);
    EXPECT_EQ(shown["rankedPlayed"], false);
    EXPECT_EQ(shown["leaderboardShortCode"], "dailyChallengeLeaderboard." + today);

    std::vector<int> results;
    // The second player starts after the first has played and practised, and still has to get the
    // same seed and a ranked try.
    for (WsClient* player : {ayse.get(), bora.get()}) {
        const json start = player->request(logEvent("startDailyChallenge"))["scriptData"];
        EXPECT_EQ(start["ranked"], true);
        EXPECT_EQ(start["seed"], scores::seedText(expected.seed)) << "one deal for everyone";
        const json content = level(5, static_cast<int>(expected.level));
        const level::LevelSession session = playHonestly(content, expected.seed);
        json frame = report(5, static_cast<int>(expected.level), start["contentVersion"].get<std::int64_t>(), session.record(),
                            session.score());
        // Set on the frame afterwards, since a plain level report has no such field. It names the
        // day whose challenge the attempt belongs to.
        frame["daily"] = today;
        const json answer = player->request(frame)["scriptData"];
        EXPECT_EQ(answer["ranked"], true) << answer.dump();
        EXPECT_EQ(answer["leaderboardShortCode"], "dailyChallengeLeaderboard." + today);
        results.push_back(session.score());

        // Another start the same day is practice: the same deal, no rank.
        const json practice = player->request(logEvent("startDailyChallenge"))["scriptData"];
        EXPECT_EQ(practice["ranked"], false);
        EXPECT_EQ(practice["seed"], start["seed"]);
        // Sent after the practice start on purpose: the later start must not turn the stored
        // ranked answer into a practice one.
        EXPECT_EQ(player->request(frame)["scriptData"], answer) << "the same attempt again: its first answer";
        level::AttemptRecord shorter = session.record();
        // Despite its name, this record is one input longer. The added leave at the end time makes
        // it differ from the first report, so it is not answered as a repeat.
        shorter.inputs.push_back({shorter.end, level::Input::Kind::LEAVE, {}, 0});
        json second = report(5, static_cast<int>(expected.level), start["contentVersion"].get<std::int64_t>(), shorter,
                             session.score());
        second["daily"] = today;
        EXPECT_EQ(player->request(second)["scriptData"]["unranked"], "PRACTICE");
    }
    const json rows = bora->request(board("dailyChallengeLeaderboard." + today))["data"];
    // Four attempts were sent besides the repeats, two by each player, but only the ranked ones
    // make rows.
    ASSERT_EQ(rows.size(), 2u) << rows.dump();
    EXPECT_EQ(rows[0]["score"], std::max(results[0], results[1]));
    EXPECT_EQ(bora->request(logEvent("getDailyChallenge"))["scriptData"]["rankedPlayed"], true);
}

TEST_P(Scores, AFetchedReplayOfARankedRowPlaysToTheRowsScore) {
    const std::int64_t version = startWithContent();
    auto client = openClient();
    const std::string player = client->signIn("champion");
    const json ranked = playRanked(*client, 1, version);
    ASSERT_EQ(ranked["ranked"], true) << ranked.dump();
    // The level changes after the row was made: the replay is of the level as it was played.
    upload(map(5, {level(5, 1, 3), level(5, 2)}));

    auto watcher = openClient();
    watcher->signIn("watcher");
    // Asked by a player who has no row, so a replay is not only for its owner.
    const json replay =
        watcher->request(logEvent("getReplay", {{"leaderboardShortCode", kLevelBoard}, {"userId", player}}))["scriptData"];
    EXPECT_EQ(replay["score"], ranked["score"]);
    EXPECT_EQ(replay["rank"], 1);
    EXPECT_EQ(replay["contentVersion"], version);
    std::string fault;
    // Level and attempt come back as JSON text and are read by the same model that played them.
    // The watcher needs nothing else to reach the score of the row.
    const auto definition = level::Definition::fromJson(json::parse(replay["levelData"].get<std::string>()), fault);
    ASSERT_TRUE(definition) << fault;
    const auto record = level::AttemptRecord::fromJson(json::parse(replay["attempt"].get<std::string>()), fault);
    ASSERT_TRUE(record) << fault;
    EXPECT_EQ(level::LevelSession::replay(*definition, *record).score(), ranked["score"]);

    EXPECT_EQ(errorOf(watcher->request(logEvent("getReplay", {{"leaderboardShortCode", kLevelBoard}, {"userId", "nobody"}}))),
              json({{"userId", "NOT_RANKED"}}));
}
}  // namespace

// TEST_P only defines the tests; they run once the suite is instantiated with its parameters, here
// the storage backends.
KELO_BOTH_BACKENDS(Scores);

}  // namespace keloserver::testing
