// Playing with friends through the real server and its identity provider: test accounts whose
// friendships the provider keeps, signed in by its page, linked by the game at sign-in; the
// friends list, the friends' leaderboard, lives sent, asked for and accepted, hiding, unlinking
// and deleting the account.
#include "server/storage/StorageWorker.h"
#include "support/ServerFixture.h"
#include "support/SignInFlow.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Ada is friends with Ben and Cem; Ben and Cem are not friends; Dan is nobody's friend.
json testAccounts() {
    const auto account = [](const std::string& name, std::vector<std::string> friends) {
        return json{{"email", name + "@example.org"}, {"name", name}, {"password", kTestPassword}, {"friends", friends}};
    };
    return json::array({account("ada", {"ben@example.org", "cem@example.org"}), account("ben", {}),
                        account("cem", {"ada@example.org"}), account("dan", {})});
}

const char* kBoard = "levelScoreLeaderboard.level.2.map.1";

struct Player {
    std::unique_ptr<WsClient> client;
    std::string id;
    std::string token;
};

class Friends : public ServerFixture {
protected:
    void start() {
        port_ = startServer(identitySettings({{"identity", {{"test_accounts", testAccounts()}}}, {"drain_seconds", 1}})).port();
    }

    // The test account signed in on the provider's page and then in the game, as the phone does.
    Player signIn(const std::string& name, const std::string& scope = kGameScope) {
        Player player;
        player.token = signInForToken(port_, name, name + "@example.org", kTestPassword, scope);
        EXPECT_FALSE(player.token.empty()) << name;
        player.id = connect(player);
        return player;
    }
    // A new connection of the player, signed in with its social token (its first makes the player,
    // named as the account).
    std::string connect(Player& player) {
        player.client = openClient();
        const json answer = player.client->request({{"@class", ".FacebookConnectRequest"}, {"accessToken", player.token}});
        EXPECT_FALSE(answer.contains("error")) << answer.dump();
        return answer.value("userId", "");
    }

    // Request ids unique over the test's connections: a new connection's own counter would
    // repeat the ids of the one before, whose remembered answers the server keeps.
    static json call(Player& player, const std::string& event, const json& fields = json::object()) {
        static int sent = 0;
        json frame = logEvent(event, fields);
        frame["requestId"] = "friends-" + std::to_string(++sent);
        return player.client->request(frame);
    }
    static std::vector<std::string> friendNames(Player& player) {
        std::vector<std::string> names;
        const json answer = call(player, "getFriends");
        EXPECT_TRUE(answer.contains("scriptData")) << answer.dump();
        for (const json& entry : answer["scriptData"]["friends"]) names.push_back(entry["displayName"]);
        return names;
    }
    static json board(Player& player, bool social) {
        return player.client->request(
            {{"@class", ".LeaderboardDataRequest"}, {"entryCount", 20}, {"social", social}, {"leaderboardShortCode", kBoard}});
    }
    static std::vector<std::string> boardNames(const json& answer) {
        std::vector<std::string> names;
        for (const json& row : answer["data"]) names.push_back(row["userName"]);
        return names;
    }
    // A result as the verifier stores one (replayed elsewhere in the suite), and the level it opens.
    void verifiedScore(const Player& player, std::int64_t score, std::int64_t openedLevel) {
        store().postScore(player.id, 1, 2, score, nowMs());
        store().database().run(
            "INSERT INTO opened_levels (player_id, map_id, level_id, opened_ms) VALUES ($1, 1, $2, 0) "
            "ON CONFLICT (player_id, map_id, level_id) DO NOTHING",
            {player.id, openedLevel});
    }
    std::int64_t rows(const std::string& sql, const std::string& playerId) {
        return store().database().run(sql, {playerId}).rows[0].integer(0);
    }
    std::int64_t tracesOf(const std::string& playerId) {
        return rows("SELECT COUNT(*) FROM friend_links WHERE player_id = $1 OR friend_id = $1", playerId) +
               rows("SELECT COUNT(*) FROM life_gifts WHERE sender_id = $1 OR receiver_id = $1", playerId);
    }
    static void storeLives(Player& player, int lives) {
        const json game = {{"level", 1}, {"stars", 0}, {"lives", lives}, {"maxLives", 5}, {"mapInfoList", json::array()}};
        const json answer =
            call(player, "updatePlayerAllData", {{"profileInfo", "{}"}, {"timeInfo", "{}"}, {"gameInfo", game.dump()}});
        ASSERT_FALSE(answer.contains("error")) << answer.dump();
    }

    int port_ = 0;
};

TEST_P(Friends, LinkedAccountsSeeEachOtherBothWaysAndOnlyWhatFriendsMaySee) {
    start();
    Player ada = signIn("ada");
    EXPECT_TRUE(friendNames(ada).empty()) << "no friend plays yet";
    Player ben = signIn("ben");
    Player cem = signIn("cem");
    Player dan = signIn("dan");
    // Ben's and Cem's sign-ins linked them to Ada, both ways; Ben and Cem are not friends.
    EXPECT_EQ(friendNames(ada), (std::vector<std::string>{"ben", "cem"}));
    EXPECT_EQ(friendNames(ben), std::vector<std::string>{"ada"});
    EXPECT_EQ(friendNames(cem), std::vector<std::string>{"ada"});
    EXPECT_TRUE(friendNames(dan).empty());

    verifiedScore(ben, 900, 7);
    verifiedScore(cem, 500, 3);
    verifiedScore(dan, 2000, 9);
    verifiedScore(ada, 700, 2);
    // A bare score of the first form is progress only: it ranks on no board.
    call(ada, "postLevelScore", {{"map", 1}, {"level", 2}, {"score", 99999}});

    const json friendsBoard = board(ada, true);
    ASSERT_FALSE(friendsBoard.contains("error")) << friendsBoard.dump();
    EXPECT_EQ(boardNames(friendsBoard), (std::vector<std::string>{"ben", "ada", "cem"}));
    EXPECT_EQ(friendsBoard["playerEntry"]["rank"], 2);
    EXPECT_EQ(friendsBoard["playerEntry"]["score"], 700);
    EXPECT_EQ(friendsBoard["data"][0], json({{"rank", 1}, {"userId", ben.id}, {"userName", "ben"}, {"score", 900}}));
    EXPECT_EQ(boardNames(board(ben, true)), (std::vector<std::string>{"ben", "ada"}));
    EXPECT_EQ(boardNames(board(ada, false)), (std::vector<std::string>{"dan", "ben", "ada", "cem"}));
    EXPECT_EQ(boardNames(board(dan, true)), std::vector<std::string>{"dan"});

    // Friends on the map: each at the highest level opened, and nothing beyond the name.
    const json list = call(ada, "getFriends")["scriptData"];
    ASSERT_EQ(list["friends"].size(), 2u);
    EXPECT_EQ(list["friends"][0], json({{"userId", ben.id}, {"displayName", "ben"}, {"map", 1}, {"level", 7}}));
    EXPECT_EQ(list["friends"][1]["level"], 3);
    EXPECT_EQ(list["hidden"], false);

    // Cem hides: gone from every view of his friends, back when he shows again.
    EXPECT_EQ(call(cem, "setFriendsHidden", {{"hidden", true}})["scriptData"]["hidden"], true);
    EXPECT_EQ(friendNames(ada), std::vector<std::string>{"ben"});
    EXPECT_EQ(boardNames(board(ada, true)), (std::vector<std::string>{"ben", "ada"}));
    EXPECT_EQ(errorOf(call(ada, "sendLife", {{"userId", cem.id}})), json({{"userId", "NOT_FRIEND"}}));
    EXPECT_EQ(boardNames(board(cem, true)), (std::vector<std::string>{"ada", "cem"})) << "a hider still sees friends";
    call(cem, "setFriendsHidden", {{"hidden", false}});
    EXPECT_EQ(friendNames(ada), (std::vector<std::string>{"ben", "cem"}));

    // A sign-in without the friends permission learns no friend (and keeps no old link).
    Player adaAgain = signIn("ada", "email,public_profile");
    EXPECT_EQ(adaAgain.id, ada.id);
    EXPECT_TRUE(friendNames(adaAgain).empty());
    EXPECT_TRUE(friendNames(ben).empty());
    EXPECT_EQ(tracesOf(ada.id), 0);
}

TEST_P(Friends, ALifeSentArrivesOnceIsCappedAndSurvivesARestart) {
    start();
    Player ada = signIn("ada");
    Player ben = signIn("ben");
    Player cem = signIn("cem");
    Player dan = signIn("dan");
    ada.client->request({{"@class", ".PushRegistrationRequest"}, {"deviceOS", "ANDROID"}, {"pushId", "push-of-ada"}});

    const json sent = call(ben, "sendLife", {{"userId", ada.id}});
    ASSERT_FALSE(sent.contains("error")) << sent.dump();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM push_outbox WHERE player_id = $1", ada.id), 1) << "a push for Ada";

    // Every bad gift is refused with its reason and stores nothing.
    struct Bad {
        Player* from;
        std::string to;
        json error;
    };
    const std::int64_t giftsBefore = rows("SELECT COUNT(*) FROM life_gifts WHERE sender_id <> $1", "");
    for (const Bad& bad : std::vector<Bad>{{&ben, ada.id, {{"userId", "ALREADY_SENT"}}},
                                            {&ben, ben.id, {{"userId", "SELF"}}},
                                            {&ben, cem.id, {{"userId", "NOT_FRIEND"}}},
                                            {&dan, ada.id, {{"userId", "NOT_FRIEND"}}},
                                            {&ben, "no-such-player", {{"userId", "UNKNOWN"}}}})
        EXPECT_EQ(errorOf(call(*bad.from, "sendLife", {{"userId", bad.to}})), bad.error) << bad.to;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM life_gifts WHERE sender_id <> $1", ""), giftsBefore);

    // Asks: all friends at once, once a day.
    const json asked = call(ada, "askLives");
    EXPECT_EQ(asked["scriptData"]["asked"], 2) << asked.dump();
    for (int flood = 0; flood < 5; ++flood)
        EXPECT_EQ(errorOf(call(ada, "askLives")), json({{"gift", "ALREADY_ASKED"}}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM life_gifts WHERE sender_id = $1 AND kind = 'ask'", ada.id), 2);

    // The inbox waits across a restart of the server.
    servers_[0]->stop();
    servers_.clear();
    start();
    for (Player* player : {&ada, &ben, &cem}) EXPECT_EQ(connect(*player), player->id);
    const json inbox = call(ada, "getInbox")["scriptData"];
    ASSERT_EQ(inbox["inboxCount"], 1);
    const json gift = inbox["inbox"][0];
    EXPECT_EQ(gift["kind"], "life");
    EXPECT_EQ(gift["userName"], "ben");

    // A full player keeps the gift waiting; one below the maximum gets exactly one life, once,
    // however often the acceptance is sent again.
    storeLives(ada, 5);
    EXPECT_EQ(errorOf(call(ada, "acceptGift", {{"giftId", gift["giftId"]}})), json({{"gift", "FULL"}}));
    EXPECT_EQ(call(ada, "getInbox")["scriptData"]["inboxCount"], 1);
    storeLives(ada, 3);
    json accept = logEvent("acceptGift", {{"giftId", gift["giftId"]}});
    accept["requestId"] = "accept-1";
    const json accepted = ada.client->request(accept);
    EXPECT_EQ(accepted["scriptData"]["lives"], 4) << accepted.dump();
    EXPECT_EQ(ada.client->request(accept), accepted) << "a re-sent acceptance answers the same";
    EXPECT_EQ(errorOf(call(ada, "acceptGift", {{"giftId", gift["giftId"]}})), json({{"giftId", "UNKNOWN"}}));
    EXPECT_EQ(call(ada, "getPlayerAllData")["scriptData"]["gameInfo"]["lives"], 4);

    // Ben's inbox holds Ada's ask; accepting it sends her a life.
    const json bensInbox = call(ben, "getInbox")["scriptData"]["inbox"];
    ASSERT_EQ(bensInbox.size(), 1u);
    EXPECT_EQ(bensInbox[0]["kind"], "ask");
    EXPECT_EQ(errorOf(call(ben, "acceptGift", {{"giftId", bensInbox[0]["giftId"]}})), json({{"userId", "ALREADY_SENT"}}))
        << "Ben sent Ada today's life already";
    const json cemsAsk = call(cem, "getInbox")["scriptData"]["inbox"][0];
    EXPECT_EQ(call(cem, "acceptGift", {{"giftId", cemsAsk["giftId"]}})["scriptData"]["sent"], ada.id);
    EXPECT_EQ(call(cem, "getInbox")["scriptData"]["inboxCount"], 0);
    EXPECT_EQ(call(ada, "getInbox")["scriptData"]["inboxCount"], 1);
}

TEST_P(Friends, UnlinkingOrDeletingTheAccountRemovesEveryTrace) {
    start();
    Player ada = signIn("ada");
    Player ben = signIn("ben");
    Player cem = signIn("cem");
    call(ben, "sendLife", {{"userId", ada.id}});
    call(ada, "askLives");
    ASSERT_GT(tracesOf(ben.id), 0);

    EXPECT_FALSE(call(ben, "unlinkSocialAccount").contains("error"));
    EXPECT_EQ(tracesOf(ben.id), 0);
    EXPECT_EQ(friendNames(ada), std::vector<std::string>{"cem"});
    EXPECT_EQ(call(ada, "getInbox")["scriptData"]["inboxCount"], 0);
    EXPECT_EQ(errorOf(call(ben, "unlinkSocialAccount")), json({{"eventKey", "NOT_LINKED"}}));

    // The account deleted at the provider: its player is no friend of anybody any more.
    const HttpAnswer deleted = httpPostForm(port_, "/identity/delete_account", {{"access_token", cem.token}});
    EXPECT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(tracesOf(cem.id), 0);
    EXPECT_TRUE(friendNames(ada).empty());
    EXPECT_EQ(errorOf(call(ada, "sendLife", {{"userId", cem.id}})), json({{"userId", "NOT_FRIEND"}}));
    EXPECT_EQ(httpGet(port_, "/identity/me/friends?access_token=" + cem.token).status, 400);
    // A guest's boards are as they were: the friends' board holds only itself.
    auto guest = openClient();
    guest->signIn("a-guest");
    EXPECT_EQ(guest->request({{"@class", ".LeaderboardDataRequest"}, {"entryCount", 20}, {"social", true},
                              {"leaderboardShortCode", kBoard}})["data"],
              json::array());
}

TEST_P(Friends, TheProvidersFriendsEndPointAnswersOnlyWithThePermission) {
    start();
    const std::string ada = signInForToken(port_, "ada", "ada@example.org");
    const std::string ben = signInForToken(port_, "ben", "ben@example.org");
    const std::string narrow = signInForToken(port_, "ada", "ada@example.org", kTestPassword, "public_profile");
    const json list = httpGet(port_, "/identity/me/friends", {{"Authorization", "Bearer " + ada}}).json();
    ASSERT_EQ(list["data"].size(), 1u) << list.dump() << " (Cem never authorised the app)";
    EXPECT_EQ(list["data"][0]["name"], "ben");
    EXPECT_EQ(list["summary"]["total_count"], 1);
    EXPECT_EQ(httpGet(port_, "/identity/me/friends?access_token=" + narrow).status, 403);
    EXPECT_EQ(httpGet(port_, "/identity/me/friends?access_token=forged").status, 400);
    EXPECT_EQ(httpGet(port_, "/identity/me/friends?access_token=" + ben).json()["data"][0]["name"], "ada");
}

KELO_BOTH_BACKENDS(Friends);

}  // namespace
}  // namespace keloserver::testing
