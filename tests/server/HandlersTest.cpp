// Every request the game sends, against the real server: what it answers and what it keeps.
#include <chrono>
#include <thread>

#include "server/storage/StorageWorker.h"
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Adds nothing to the fixture; the name of its own groups these cases as one suite, the one
// instantiated at the end. The cases share no player or content: each begins with startServer()
// and signs its players in again.
class Handlers : public ServerFixture {};

// Both account ids are left empty on purpose, so an id found in a copy read back later was put
// there by the server and not by the upload.
json profile(const std::string& name, int gem) {
    return {{"displayName", name}, {"fbId", ""}, {"gem", gem}, {"gsId", ""}, {"localFbId", ""}};
}

// The three blocks travel as JSON text inside the JSON request, hence the dump() calls. The server
// hands them back as objects, so a test must parse an uploaded block before comparing it with the
// copy.
json playerUpload(const json& profileInfo, int level) {
    return logEvent("updatePlayerAllData",
                    {{"authType", "NONE"},
                     {"profileInfo", profileInfo.dump()},
                     {"timeInfo", json{{"lastLiveMillis", 0}, {"liveBoostRemainMinute", 0}, {"nextLiveDurationMinute", 0}}.dump()},
                     {"gameInfo", json{{"level", level}, {"lives", 5}, {"mapInfoList", json::array()}, {"maxLives", 5},
                                       {"stars", 0}}
                                      .dump()}});
}

// Builds a list of one report whose entry is again a string of JSON. earnedGems simply follows
// stars, so a test cannot vary the two apart through this helper.
json levelReport(int map, int level, int stars, int score) {
    const json entry = {{"earnedGems", stars}, {"isSynced", false}, {"levelId", level},
                        {"mapId", map},        {"score", score},    {"stars", stars}};
    return logEvent("updatePlayerLevelData", {{"levelDataList", json::array({entry.dump()})}});
}

// The arguments run map then level, but the code puts the level first: leaderboard(2, 7) asks for
// "levelScoreLeaderboard.level.7.map.2".
json leaderboard(int map, int level, int count = 20) {
    return {{"@class", ".LeaderboardDataRequest"},
            {"entryCount", count},
            {"social", false},
            {"leaderboardShortCode", "levelScoreLeaderboard.level." + std::to_string(level) + ".map." + std::to_string(map)}};
}

// The missions argument is how a test makes a level good or bad: 1 and 2 are accepted below, while
// 0 is refused with "no mission" and 4 with "more than three missions".
json playableLevel(int map, int level, int missions = 1) {
    json missionList = json::array();
    for (int i = 0; i < missions; ++i)
        missionList.push_back({{"missionCount", 10}, {"missionObject", "TOMATO"}, {"missionType", "COLLECT_OBJECT"}});
    // The additional braces around the dynamic object make its list an array of one object; with
    // one pair fewer the value would be the object itself.
    return {{"dynamicObjectList", {{{"dynamicObjectType", "DEFAULT"}, {"objectName", "TOMATO"}, {"probability", 100}}}},
            {"gameType", "MOVE"},
            {"gameTypeCount", 20},
            {"levelId", level},
            {"mapId", map},
            {"missionList", missionList},
            {"starPointList", {100, 200, 300}},
            {"staticObjectList", json::array()},
            {"tag", "t"}};
}

// The levels go in unchecked, and their own mapId is not set to this map's, so the caller has to
// pass the same number to playableLevel().
json mapWith(int map, std::vector<json> levels) {
    return {{"levelList", levels}, {"mapId", map}, {"mapName", "Map " + std::to_string(map)}, {"requiredStars", 0}};
}

TEST_P(Handlers, DeviceSignInCreatesThePlayerOnFirstSightOnly) {
    startServer();
    auto client = openClient();
    const json first = client->request({{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "d-1"}, {"deviceOS", "LINUX"}});
    EXPECT_EQ(first["@class"], ".AuthenticationResponse");
    ASSERT_TRUE(first["userId"].is_string());
    EXPECT_EQ(first["newPlayer"], true);
    EXPECT_EQ(first["displayName"], "Player");

    // A second connection with the same device id, while the first is still open: what recognises
    // the player is the stored device, not the connection.
    auto again = openClient();
    const json second = again->request({{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "d-1"}, {"deviceOS", "LINUX"}});
    EXPECT_EQ(second["userId"], first["userId"]);
    EXPECT_EQ(second["newPlayer"], false);
    // d-2 signs in on the connection that already belongs to d-1's player, so the id must follow
    // the device and not stick to the connection.
    EXPECT_NE(again->signIn("d-2"), first["userId"].get<std::string>());
}

TEST_P(Handlers, PlayerRequestsNeedASignIn) {
    startServer();
    auto client = openClient();
    // The client never signs in. A read, a write, a board and a push registration are tried
    // because they differ in class or event, and all have to meet the same refusal.
    for (const json& request : {logEvent("getPlayerAllData"), logEvent("updatePlayerGem", {{"amount", 3}}),
                                leaderboard(1, 1), json{{"@class", ".PushRegistrationRequest"}, {"deviceOS", "X"}, {"pushId", "p"}}})
        EXPECT_EQ(errorOf(client->request(request)), json({{"authentication", "NOT_SIGNED_IN"}})) << request.dump();
}

TEST_P(Handlers, ThePlayersCopyComesBackAsStoredAndSurvivesARestart) {
    ServerProcess& server = startServer();
    auto client = openClient();
    const std::string player = client->signIn("d-1");
    // Before the first upload the copy is an empty object and not an error, so a new player can be
    // told from a failed request.
    EXPECT_EQ(client->request(logEvent("getPlayerAllData", {{"authType", "NONE"}}))["scriptData"], json::object());

    const json upload = playerUpload(profile("Ayse", 17), 4);
    const json stored = client->request(upload);
    EXPECT_EQ(stored["@class"], ".LogEventResponse");
    EXPECT_EQ(stored["scriptData"], json::object());

    client.reset();
    // A clean stop: every connection closed, the storage drained, nothing leaked.
    EXPECT_EQ(server.stop(), 0) << server.log();
    // The same server object is started again, so what it finds now was kept outside the stopped
    // process. An ASSERT, because without a server the rest means nothing.
    ASSERT_TRUE(server.start());
    // The port is asked of the server again after the restart instead of being assumed unchanged.
    auto later = openClient(server.port());
    ASSERT_EQ(later->signIn("d-1"), player);
    const json copy = later->request(logEvent("getPlayerAllData", {{"authType", "NONE"}}))["scriptData"];
    // As stored, but for the player's id, which is the server's to say.
    json profile = json::parse(upload["profileInfo"].get<std::string>());
    // The upload carried an empty gsId, so the expected block is changed here before the
    // comparison. From its declaration on, this local hides the helper profile().
    profile["gsId"] = player;
    EXPECT_EQ(copy["profileInfo"], profile);
    EXPECT_EQ(copy["timeInfo"], json::parse(upload["timeInfo"].get<std::string>()));
    EXPECT_EQ(copy["gameInfo"], json::parse(upload["gameInfo"].get<std::string>()));
}

TEST_P(Handlers, APlayerSeesOnlyItsOwnCopy) {
    startServer();
    auto first = openClient();
    first->signIn("d-1");
    // The first player's copy has to exist before the second one asks, or the empty answer below
    // would prove nothing.
    first->request(playerUpload(profile("First", 1), 9));
    auto second = openClient();
    second->signIn("d-2");
    EXPECT_EQ(second->request(logEvent("getPlayerAllData"))["scriptData"], json::object());
}

TEST_P(Handlers, LevelEntriesKeepTheirBestStarsAndScore) {
    startServer();
    auto client = openClient();
    const std::string player = client->signIn("d-1");
    // Stars and score are kept as two separate maxima, so the kept pair need not come from one
    // report: after {2, 900} and {3, 800} the entry holds 3 stars and 900 points. The last row,
    // all zeros, must lower neither. The rows build on each other, so their order matters.
    struct Report {
        int stars, score;
        int keptStars, keptScore;
    } reports[] = {{2, 900, 2, 900}, {3, 800, 3, 900}, {1, 1200, 3, 1200}, {0, 0, 3, 1200}};
    for (const Report& report : reports) {
        const json answer = client->request(levelReport(1, 3, report.stars, report.score));
        EXPECT_EQ(answer["scriptData"], json({{"levelId", 3}, {"mapId", 1}}));
        // The answer only names the entry by level and map, so what was kept has to be read from
        // the store.
        const auto kept = store().levelEntry(player, 1, 3);
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->stars, report.keptStars);
        EXPECT_EQ(kept->score, report.keptScore);
    }
}

TEST_P(Handlers, GemsAreTheNewTotal) {
    startServer();
    auto client = openClient();
    const std::string player = client->signIn("d-1");
    // The amounts fall, which tells a total from an increment: adding would leave 23 after the
    // second request, where 10 is expected. The final 0 has to be stored like any other amount.
    for (int amount : {13, 10, 0}) {
        EXPECT_EQ(client->request(logEvent("updatePlayerGem", {{"amount", amount}}))["scriptData"], json::object());
        EXPECT_EQ(store().gems(player), amount);
    }
}

TEST_P(Handlers, LeaderboardsHoldEachPlayersBestBestFirst) {
    startServer();
    std::vector<std::unique_ptr<WsClient>> players;
    std::vector<std::string> ids;
    const char* names[] = {"Ayse", "Bora", "Cem"};
    for (int i = 0; i < 3; ++i) {
        players.push_back(openClient());
        ids.push_back(players.back()->signIn("d-" + std::to_string(i)));
        // The upload is what gives each player its name; the boards below show it as userName.
        players.back()->request(playerUpload(profile(names[i], 0), 1));
    }
    // Rows as replayed results leave them (ScoresTest plays them through the protocol).
    const auto post = [&](int who, int score) { store().postScore(ids[who], 2, 7, score, nowMs()); };
    post(0, 500);
    post(1, 800);
    post(0, 300);  // not better: stays 500
    // Ties are ordered by the millisecond the score was reached: let one pass, so that Bora's
    // 800 is the earlier one however fast the two posts follow each other.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    post(2, 800);  // ties Bora, who was first
    // Ayse's 900 replaces her 500 and moves her from third to first. The final order is Ayse 900,
    // then Bora and Cem with 800 each, Bora ahead for being earlier.
    post(0, 900);
    // A score without its attempt ranks nowhere.
    EXPECT_EQ(players[0]->request(logEvent("postLevelScore", {{"map", 2}, {"level", 8}, {"score", 5000}}))["scriptData"],
              json({{"ranked", false}, {"unranked", "NO_ATTEMPT"}, {"verified", false}}));

    // Bora asks, so playerEntry below is his row, rank 2, although it also stands in data.
    const json answer = players[1]->request(leaderboard(2, 7));
    EXPECT_EQ(answer["@class"], ".LeaderboardDataResponse");
    EXPECT_EQ(answer["leaderboardShortCode"], "levelScoreLeaderboard.level.7.map.2");
    // The ids are made by the server at run time, so they are spliced into the raw string: in each
    // `")"` the first quote belongs to the JSON, and the bracket with the second quote ends the
    // literal.
    EXPECT_EQ(answer["data"], json::parse(R"([
        {"rank": 1, "score": 900, "userId": ")" + ids[0] + R"(", "userName": "Ayse"},
        {"rank": 2, "score": 800, "userId": ")" + ids[1] + R"(", "userName": "Bora"},
        {"rank": 3, "score": 800, "userId": ")" + ids[2] + R"(", "userName": "Cem"}])"));
    EXPECT_EQ(answer["playerEntry"], json::parse(R"({"rank": 2, "score": 800, "userId": ")" + ids[1] + R"(", "userName": "Bora"})"));
    // Outside the rows asked for, the player's own row still comes, with its rank.
    const json onlyTheBest = players[2]->request(leaderboard(2, 7, 1));
    EXPECT_EQ(onlyTheBest["data"].size(), 1u);
    // Cem ties with Bora on 800 and still gets rank 3: equal scores do not share a rank.
    EXPECT_EQ(onlyTheBest["playerEntry"], json::parse(R"({"rank": 3, "score": 800, "userId": ")" + ids[2] + R"(", "userName": "Cem"})"));
    EXPECT_EQ(players[1]->request(leaderboard(2, 7, 2))["data"].size(), 2u);
    // A board on which nobody has a score answers with an empty list, not with an error.
    EXPECT_EQ(players[1]->request(leaderboard(9, 9))["data"], json::array());
    EXPECT_FALSE(players[1]->request(leaderboard(2, 8)).contains("playerEntry")) << "no score there, no row";

    // A player without friends ranks alone among its friends; the day's board has no friends' form.
    json social = leaderboard(2, 7);
    social["social"] = true;
    const json alone = players[1]->request(social);
    ASSERT_EQ(alone["data"].size(), 1u) << alone.dump();
    EXPECT_EQ(alone["data"][0]["userId"], ids[1]);
    EXPECT_EQ(alone["playerEntry"]["rank"], 1);
    social["leaderboardShortCode"] = "dailyChallengeLeaderboard.2026-01-01";
    EXPECT_EQ(errorOf(players[1]->request(social)), json({{"social", "NOT_SUPPORTED"}}));
    // Built afresh rather than from social, whose flag is set, so that the refusal can only be
    // about the board's code.
    json unknown = leaderboard(2, 7);
    unknown["leaderboardShortCode"] = "weeklyBoard";
    EXPECT_EQ(errorOf(players[1]->request(unknown)), json({{"leaderboardShortCode", "UNKNOWN"}}));
}

TEST_P(Handlers, ContentUploadsAreForAuthorsAndJudgedByTheGamesRules) {
    // Authors are named in the settings by device id, so the right to upload comes with the
    // sign-in of that device.
    startServer({{"authors", {"author-device"}}});
    auto author = openClient();
    author->signIn("author-device");
    auto player = openClient();
    player->signIn("player-device");

    const json empty = player->request(logEvent("checkGameMapVersion", {{"clientVersion", 0}}));
    EXPECT_EQ(empty["scriptData"], json({{"mapList", json::array()}, {"version", 0}}));

    const json map2 = mapWith(2, {playableLevel(2, 1)});
    const json upload = logEvent("updateGameMap", {{"mapData", map2.dump()}});
    EXPECT_EQ(errorOf(player->request(upload)), json({{"authorisation", "NOT_AN_AUTHOR"}}));
    // Map 2 is not stored yet at this point, and the answer still speaks of authorisation: the
    // sender is judged before the content.
    EXPECT_EQ(errorOf(player->request(logEvent("updateGameLevel", {{"levelData", playableLevel(2, 1).dump()}}))),
              json({{"authorisation", "NOT_AN_AUTHOR"}}));
    EXPECT_EQ(store().contentVersion(), 0);

    // Each accepted upload raises the version by one: this map makes it 1, the changed level 2,
    // the second level 3 and map 1 makes it 4. The numbers checked further down depend on this
    // sequence.
    EXPECT_EQ(author->request(upload)["scriptData"], json({{"mapId", 2}, {"version", 1}}));
    // A level of the same id replaces the old one, a new id joins at the end.
    json changed = playableLevel(2, 1, 2);
    EXPECT_EQ(author->request(logEvent("updateGameLevel", {{"levelData", changed.dump()}}))["scriptData"],
              json({{"levelId", 1}, {"mapId", 2}, {"version", 2}}));
    author->request(logEvent("updateGameLevel", {{"levelData", playableLevel(2, 2).dump()}}));
    author->request(logEvent("updateGameMap", {{"mapData", mapWith(1, {playableLevel(1, 1)}).dump()}}));

    const json content = player->request(logEvent("checkGameMapVersion", {{"clientVersion", 0}}))["scriptData"];
    EXPECT_EQ(content["version"], 4);
    ASSERT_EQ(content["mapList"].size(), 2u);
    // Map 1 was uploaded last but comes first: the list is ordered by map id, not by time of
    // upload.
    EXPECT_EQ(content["mapList"][0]["mapId"], 1);
    EXPECT_EQ(content["mapList"][1]["levelList"], json::array({changed, playableLevel(2, 2)}));

    // Refused content changes nothing.
    struct Refused {
        // Only names the case in the output of a failed check.
        const char* name;
        json request;
        json error;
    } refused[] = {
        {"no mission", logEvent("updateGameLevel", {{"levelData", playableLevel(2, 3, 0).dump()}}),
         {{"levelData", "INVALID"}, {"detail", "no mission"}}},
        {"a level of a map not there", logEvent("updateGameLevel", {{"levelData", playableLevel(7, 1).dump()}}),
         {{"levelData", "INVALID"}, {"detail", "there is no map 7"}}},
        {"a map with a bad level", logEvent("updateGameMap", {{"mapData", mapWith(3, {playableLevel(3, 1, 4)}).dump()}}),
         {{"mapData", "INVALID"}, {"detail", "levelList[0]: more than three missions"}}},
        {"not JSON", logEvent("updateGameMap", {{"mapData", "{\"mapId\": 3,"}}),
         {{"mapData", "INVALID"}, {"detail", "not JSON"}}},
        {"not an object", logEvent("updateGameLevel", {{"levelData", "[1, 2]"}}),
         {{"levelData", "INVALID"}, {"detail", "not a JSON object"}}},
    };
    // The author sends these, so each refusal is about the content. One bad level refuses its
    // whole map, and the detail gives its place in the list.
    for (const Refused& r : refused) EXPECT_EQ(errorOf(author->request(r.request)), r.error) << r.name;
    EXPECT_EQ(store().contentVersion(), 4);
    EXPECT_EQ(store().maps().size(), 2u);
}

TEST_P(Handlers, AnEmptyServerTakesTheGamesDefaultContent) {
    startServer({{"content_file", std::string(KELO_ASSET_DIR) + "/mapObjects.json"}});
    auto client = openClient();
    client->signIn("d-1");
    const json content = client->request(logEvent("checkGameMapVersion", {{"clientVersion", 0}}))["scriptData"];
    // Only a lower bound and the first ids are checked, so the content file can grow without
    // breaking this test.
    EXPECT_GE(content["mapList"].size(), 1u);
    EXPECT_EQ(content["mapList"][0]["mapId"], 1);
    EXPECT_EQ(content["mapList"][0]["levelList"][0]["levelId"], 1);
}

TEST_P(Handlers, PushRegistrationKeepsOneIdPerPushId) {
    startServer();
    auto client = openClient();
    client->signIn("d-1");
    const json push = {{"@class", ".PushRegistrationRequest"}, {"deviceOS", "ANDROID"}, {"pushId", "token-1"}};
    const json first = client->request(push);
    EXPECT_EQ(first["@class"], ".PushRegistrationResponse");
    ASSERT_TRUE(first["registrationId"].is_string());
    EXPECT_EQ(first["scriptData"], json::object());
    // Registering the same push id again must return the registration already made, so a client
    // can repeat the request freely.
    EXPECT_EQ(client->request(push)["registrationId"], first["registrationId"]);
    json other = push;
    other["pushId"] = "token-2";
    EXPECT_NE(client->request(other)["registrationId"], first["registrationId"]);
}

TEST_P(Handlers, SocialSignInGoesThroughTheVerifier) {
    // The settings hold the accepted token and its account, so the test needs no outside provider.
    startServer({{"social_accounts", {{"token-of-ayse", {{"id", "fb-ayse"}, {"name", "Ayse"}}}}}});
    auto phone = openClient();
    const std::string player = phone->signIn("phone");
    const json connect = {{"@class", ".FacebookConnectRequest"}, {"accessToken", "token-of-ayse"}};
    const json joined = phone->request(connect);
    EXPECT_EQ(joined["@class"], ".AuthenticationResponse");
    // The account belongs to nobody yet, so it joins the player already signed in on the phone,
    // who keeps the id and is not reported as new.
    EXPECT_EQ(joined["userId"], player);
    EXPECT_EQ(joined["newPlayer"], false);
    phone->request(playerUpload(profile("Ayse", 3), 5));

    // Another device with the same account is the same player, and the copy names the account.
    auto tablet = openClient();
    // The tablet first gets a player of its own. Connecting then moves this connection over to the
    // phone's player, which is why the copy read next is the one the phone uploaded.
    const std::string other = tablet->signIn("tablet");
    EXPECT_NE(other, player);
    EXPECT_EQ(tablet->request(connect)["userId"], player);
    const json copy = tablet->request(logEvent("getPlayerAllData"));
    ASSERT_TRUE(copy.is_object()) << servers_[0]->log();
    // The phone uploaded an empty fbId, so this value can only have come from the server.
    EXPECT_EQ(copy["scriptData"]["profileInfo"]["fbId"], "fb-ayse");

    EXPECT_EQ(errorOf(tablet->request({{"@class", ".FacebookConnectRequest"}, {"accessToken", "made-up"}})),
              json({{"authentication", "NOT_VERIFIED"}}));
}

TEST_P(Handlers, AReSentWriteIsAnsweredAgainNotAppliedTwice) {
    startServer({{"authors", {"author-device"}}});
    auto author = openClient();
    author->signIn("author-device");
    json upload = logEvent("updateGameMap", {{"mapData", mapWith(1, {playableLevel(1, 1)}).dump()}});
    // The id is fixed by hand so that another connection can send exactly the same request.
    upload["requestId"] = "session-a-1";
    const json first = author->request(upload);
    EXPECT_EQ(first["scriptData"]["version"], 1);

    // A new connection of the same player, as after a reconnect, sends it again.
    auto again = openClient();
    again->signIn("author-device");
    // The whole answer is compared, version included: a second application would have raised the
    // version to 2.
    EXPECT_EQ(again->request(upload), first);
    EXPECT_EQ(store().contentVersion(), 1);

    // The same id with other fields is refused: applying it would lose the first one's answer.
    upload["mapData"] = mapWith(2, {playableLevel(2, 1)}).dump();
    EXPECT_EQ(errorOf(again->request(upload)), json({{"requestId", "REUSED"}}));
    EXPECT_EQ(store().contentVersion(), 1);
}

// GoogleTest runs TEST_P cases only through an instantiation of their suite, given here by name. A
// new TEST_P of this suite needs no line of its own, but removing this one would leave them all
// without parameters.
KELO_BOTH_BACKENDS(Handlers);

}  // namespace
}  // namespace keloserver::testing
