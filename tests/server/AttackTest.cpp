// The server attacked from outside as a hostile player would: on loopback, through its real end
// points, with its own shipped settings where they matter, on SQLite and on PostgreSQL. Each
// test is one row of the table "Attacks the server refuses" in server/README.md.
#include "server/config/Settings.h"
#include "server/identity/IdentityStore.h"
#include "server/storage/StorageWorker.h"
#include "support/ServerFixture.h"
#include "support/SignInFlow.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Neither byte can occur anywhere in UTF-8, so this is two separate bad bytes, and a repair that
// replaces each one yields two replacement characters.
constexpr const char* kBadUtf8 = "\xFF\xFE";

// Each TEST_P below runs once per database backend, and GetParam() tells which. The tests speak to
// the server over HTTP and WebSocket, and use store() to look at, or change, the same database
// without going through the server.
class Attack : public ServerFixture {
protected:
    int startProvider(const json& extra = json::object()) { return startServer(identitySettings(extra)).port(); }
    // The sign-in form as a browser sends it, with these inputs.
    HttpAnswer signInWith(int port, const Fields& inputs) {
        // Opens a new page with a new PKCE pair for each call, so repeated attempts are separate
        // sign-ins and an answer cannot stem from a form that was already used.
        return submitSignIn(port, openSignInPage(port, authorizeQuery(makePkce())), inputs);
    }
    // For queries that yield one row with one integer, such as COUNT(*); at(0) throws when there
    // is no row.
    std::int64_t count(const std::string& sql) { return store().database().run(sql, {}).rows.at(0).integer(0); }
    // Writes the text into the row as a client never could; false when the database itself
    // refuses such bytes (PostgreSQL keeps only UTF-8).
    bool storeBehindTheServersBack(const std::string& sql, const std::vector<SqlValue>& values) {
        try {
            store().database().run(sql, values);
            return true;
        } catch (const DatabaseError&) {
            return false;
        }
    }
};

// --- text that is not UTF-8 ------------------------------------------------------------------

TEST_P(Attack, ANameOfBytesThatAreNotUtf8IsRefusedAtTheSignInPage) {
    const int port = startProvider();
    // Bad bytes alone, bad bytes inside good text, and a control character, which is valid UTF-8
    // but refused all the same.
    for (const std::string& name :
         {std::string(kBadUtf8), "Ay" + std::string(kBadUtf8) + "se", std::string("A\x01y")}) {
        const HttpAnswer refused =
            signInWith(port, {{"name", name}, {"email", "x@example.org"}, {"password", kTestPassword}});
        EXPECT_EQ(refused.status, 400) << refused.body;
        // The message must name the field, which shows that the 400 is about the name and not
        // about the email or the password.
        EXPECT_NE(refused.body.find("display name"), std::string::npos);
    }
    const HttpAnswer badEmail = signInWith(
        port, {{"name", "Ayse"}, {"email", "a" + std::string(kBadUtf8) + "@example.org"}, {"password", kTestPassword}});
    EXPECT_EQ(badEmail.status, 400);
    // None of the four refused forms may leave an account behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM identity_accounts"), 0);
}

TEST_P(Attack, ARowStoredWithBadBytesIsAnsweredNotCrashedOnEvenAfterARestart) {
    ServerProcess& server = startServer(identitySettings());
    const std::string token = signInForToken(server.port(), "Ayse", "ayse@example.org");
    ASSERT_FALSE(token.empty());
    auto phone = openClient();
    const std::string player = phone->signIn("phone");
    // A ranked row, as a replayed result leaves one.
    store().postScore(player, 1, 1, 10, nowMs());
    const std::string badName = "Ay" + std::string(kBadUtf8);
    // The account's name feeds the identity answers and the player's name feeds the leaderboard,
    // so both rows are spoiled. If the first write is refused, the second is not tried and the
    // test is skipped.
    const bool stored =
        storeBehindTheServersBack("UPDATE identity_accounts SET name = $1", {badName}) &&
        storeBehindTheServersBack("UPDATE players SET display_name = $1 WHERE player_id = $2", {badName, player});
    if (!stored) GTEST_SKIP() << "this database keeps no bytes that are not UTF-8, so no such row can exist";
    const std::string replaced = "Ay\xEF\xBF\xBD\xEF\xBF\xBD";  // each bad byte as U+FFFD

    // The first pass asks the server that was running when the rows changed; the second asks one
    // started afterwards, which has nothing but the database to go by. The token from before the
    // kill has to work in both.
    for (int start = 0; start < 2; ++start) {
        const HttpAnswer me = httpGet(server.port(), "/identity/me?access_token=" + token);
        EXPECT_EQ(me.status, 200);
        EXPECT_EQ(me.json()["name"], replaced);
        auto client = openClient(server.port());
        const json connected = client->request({{"@class", ".FacebookConnectRequest"}, {"accessToken", token}});
        EXPECT_FALSE(connected.contains("error")) << connected.dump();
        EXPECT_EQ(connected["displayName"], replaced);
        const json board = client->request({{"@class", ".LeaderboardDataRequest"},
                                            {"entryCount", 10},
                                            {"social", false},
                                            {"leaderboardShortCode", "levelScoreLeaderboard.level.1.map.1"}});
        ASSERT_EQ(board["data"].size(), 1u) << board.dump();
        EXPECT_EQ(board["data"][0]["userName"], replaced);
        EXPECT_TRUE(server.running());
        // Killed rather than stopped, and only after the first pass, so that the second finds a
        // server up again.
        if (start == 0) {
            server.kill();
            ASSERT_TRUE(server.start());
        }
    }
}

// --- who signs in ----------------------------------------------------------------------------

TEST_P(Attack, KnowingAnAddressSignsNobodyInWithoutItsPassword) {
    const int port = startProvider();
    const std::string victim = signInForToken(port, "Ayse", "ayse@example.org", "ayse-secret-1");
    ASSERT_FALSE(victim.empty());
    const std::string accountId = httpGet(port, "/identity/me?access_token=" + victim).json()["id"];
    struct Case {
        const char* what;
        Fields inputs;
        int status;
    } cases[] = {
        {"no password", {{"name", "Mallory"}, {"email", "ayse@example.org"}}, 400},
        {"a wrong password", {{"name", "Mallory"}, {"email", "ayse@example.org"}, {"password", "guess-guess"}}, 403},
        {"the address in other letters",
         {{"name", "M"}, {"email", " AYSE@example.ORG "}, {"password", "guess-guess"}},
         403},
    };
    // A missing password is a malformed form (400), a wrong one a refusal (403). The third case
    // must get 403 as well: taken for a new address, it would have made an account, so the 403
    // shows that spaces and letter case do not hide whose address it is.
    for (const Case& c : cases) {
        const HttpAnswer answer = signInWith(port, c.inputs);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // A successful sign-in redirects; without a location header nothing was handed to the
        // caller.
        EXPECT_EQ(answer.header("location"), "") << c.what;
    }
    // The refused forms carried other names, and none of them may have renamed the account.
    EXPECT_EQ(httpGet(port, "/identity/me?access_token=" + victim).json()["name"], "Ayse");
    // The owner still signs in, into the same account; the hash is PBKDF2 with its cost.
    const std::string again = signInForToken(port, "Ayse", "ayse@example.org", "ayse-secret-1");
    EXPECT_EQ(httpGet(port, "/identity/me?access_token=" + again).json()["id"], accountId);
    const std::string hash =
        store().database().run("SELECT password_hash FROM identity_accounts", {}).rows.at(0).text(0);
    // The cost of 1000 stands in the hash itself. The shipped settings are held to at least 600000
    // in a test further down.
    EXPECT_EQ(hash.rfind("pbkdf2-sha256$1000$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("ayse-secret-1"), std::string::npos);
}

TEST_P(Attack, GuessingPasswordsRunsIntoTheLimitsOfTheAccountAndOfTheAddress) {
    // The account's limit of 3 is below the address's 6, so the account closes first and the
    // address still has attempts left to be used on other accounts.
    const int port = startProvider({{"identity", {{"account_attempts_per_minute", 3}, {"attempts_per_minute", 6}}}});
    ASSERT_FALSE(signInForToken(port, "Ayse", "ayse@example.org", "ayse-secret-1").empty());
    // The first attempt was the owner's; two guesses more and the account is closed to all.
    for (int guess = 0; guess < 2; ++guess)
        EXPECT_EQ(signInWith(port, {{"name", "M"},
                                    {"email", "ayse@example.org"},
                                    {"password", "guess-" + std::to_string(guess) + "xx"}})
                      .status,
                  403);
    // The right password is refused too: the limit applies before the password can help, so a
    // guesser cannot learn that a guess was right.
    const HttpAnswer blocked =
        signInWith(port, {{"name", "Ayse"}, {"email", "ayse@example.org"}, {"password", "ayse-secret-1"}});
    EXPECT_EQ(blocked.status, 429);
    EXPECT_FALSE(blocked.header("retry-after").empty());
    // Other accounts from the same address: the address runs out too (6 attempts a minute).
    for (int account = 0; account < 2; ++account)
        EXPECT_NE(signInWith(port, {{"name", "M"},
                                    {"email", "m" + std::to_string(account) + "@example.org"},
                                    {"password", kTestPassword}})
                      .status,
                  429);
    // The seventh attempt from this address: the owner's 1, the 2 guesses, the blocked 1 and the 2
    // on other accounts make 6. The blocked attempt has to count for this sum to hold.
    EXPECT_EQ(signInWith(port, {{"name", "M"}, {"email", "m9@example.org"}, {"password", kTestPassword}}).status, 429);
}

TEST_P(Attack, MakingAccountsAndPlayersFromOneAddressIsLimited) {
    const int port =
        startProvider({{"identity", {{"new_accounts_per_hour", 2}}}, {"limits", {{"new_players_per_hour", 3}}}});
    EXPECT_FALSE(signInForToken(port, "A", "a@example.org").empty());
    EXPECT_FALSE(signInForToken(port, "B", "b@example.org").empty());
    // The third new account within the hour, where 2 are allowed. The count that follows shows it
    // was not made despite the refusal.
    EXPECT_EQ(signInWith(port, {{"name", "C"}, {"email", "c@example.org"}, {"password", kTestPassword}}).status, 429);
    EXPECT_EQ(count("SELECT COUNT(*) FROM identity_accounts"), 2);

    auto client = openClient();
    for (const char* device : {"d-1", "d-2", "d-3"}) EXPECT_FALSE(client->signIn(device).empty()) << device;
    // Sent as a plain request because the error in the answer is needed: this is the fourth new
    // device, where 3 are allowed.
    const json refused =
        client->request({{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "d-4"}, {"deviceOS", "X"}});
    EXPECT_EQ(errorOf(refused), json({{"rate", "TOO_MANY_NEW_PLAYERS"}}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM players"), 3);
    // A device already known signs in however often.
    EXPECT_FALSE(client->signIn("d-1").empty());
}

TEST_P(Attack, TheShippedSettingsAskAPasswordAndTheShortcutWarnsWhenOn) {
    // The settings the server ships with.
    CommandLine shippedFile;
    shippedFile.configFile = std::string(KELO_ASSET_DIR) + "/../server/kelotile-server.json";
    // The function passed in answers null for every name it is asked, so it adds no value of its
    // own to what the file says.
    const ServerSettings shipped = loadSettings(shippedFile, [](const char*) { return nullptr; });
    EXPECT_TRUE(shipped.identity.enabled);
    EXPECT_FALSE(shipped.identity.emailOnlySignIn);
    EXPECT_GE(shipped.identity.passwordIterations, 600000);

    ServerProcess& server = startServer(identitySettings({{"identity", {{"email_only_sign_in", true}}}}));
    EXPECT_NE(server.log().find("WARNING: identity.email_only_sign_in is on"), std::string::npos) << server.log();
    const SignInPage page = openSignInPage(server.port(), authorizeQuery(makePkce()));
    // With the shortcut on, the page has no password field, and the form sent without a password
    // redirects (303). With it off, the same kind of form gets 400, as the test of known addresses
    // checks.
    EXPECT_EQ(page.answer.body.find("id=\"password\""), std::string::npos);
    EXPECT_EQ(submitSignIn(server.port(), page, {{"name", "Dev"}, {"email", "dev@example.org"}}).status, 303);
}

// Accounts whose passwords stand in a settings file are for development: the log says so, and
// never says the password.
TEST_P(Attack, TestAccountsOfTheSettingsAreWarnedOfAndTheirPasswordsNeverLogged) {
    const json account = {{"email", "tess@example.org"}, {"name", "Tess"}, {"password", "t3st-only-pass"}};
    ServerProcess& server = startServer(identitySettings({{"identity", {{"test_accounts", json::array({account})}}}}));
    EXPECT_NE(server.log().find("WARNING: identity.test_accounts makes 1 accounts"), std::string::npos) << server.log();
    // Means something only together with the check before it, which shows that the log does hold
    // the line about these accounts.
    EXPECT_EQ(server.log().find("t3st-only-pass"), std::string::npos);
}

// --- what the player's requests may say ------------------------------------------------------

TEST_P(Attack, AGsIdOfAnotherPlayerInTheRecordIsTheServersOwn) {
    startServer();
    auto victim = openClient();
    const std::string victimId = victim->signIn("victim");
    auto attacker = openClient();
    const std::string attackerId = attacker->signIn("attacker");
    // The profile travels as JSON text inside the request, so the false gsId sits one level deeper
    // than the request's own fields.
    const json stored = attacker->request(logEvent(
        "updatePlayerAllData", {{"profileInfo", json({{"displayName", "Eve"}, {"gsId", victimId}, {"gem", 5}}).dump()},
                                {"timeInfo", "{}"},
                                {"gameInfo", "{}"}}));
    ASSERT_FALSE(stored.contains("error")) << stored.dump();
    const json profile = attacker->request(logEvent("getPlayerAllData"))["scriptData"]["profileInfo"];
    // The record is corrected, not refused: the id becomes the sender's own while the other
    // fields, such as gem, are kept.
    EXPECT_EQ(profile["gsId"], attackerId);
    EXPECT_EQ(profile["gem"], 5);
    // Looks at the stored row as well, since an answer repaired only on reading would still leave
    // the victim's id in the database.
    EXPECT_EQ(store()
                  .database()
                  .run("SELECT profile_info FROM players WHERE player_id = $1", {attackerId})
                  .rows.at(0)
                  .text(0)
                  .find(victimId),
              std::string::npos);
}

TEST_P(Attack, ARequestIdUsedAgainForAnotherRequestIsRefused) {
    startServer();
    auto client = openClient();
    const std::string player = client->signIn("phone");
    json first = logEvent("updatePlayerGem", {{"amount", 10}, {"requestId", "same-1"}});
    const json answer = client->request(first);
    ASSERT_FALSE(answer.contains("error"));
    // Same id, other amount: neither applied on top (510) nor answered as if it were the first
    // request. The balance stays at 10.
    json other = logEvent("updatePlayerGem", {{"amount", 500}, {"requestId", "same-1"}});
    EXPECT_EQ(errorOf(client->request(other)), json({{"requestId", "REUSED"}}));
    EXPECT_EQ(store().gems(player), 10);
    // The first request sent again is still answered as it was.
    EXPECT_EQ(client->request(first)["scriptData"], answer["scriptData"]);
    EXPECT_FALSE(client->request(first).contains("error"));
}

TEST_P(Attack, TwoFirstSignInsOfOneDeviceOnTwoInstancesAreOnePlayer) {
    // Two processes on one PostgreSQL database; SQLite serves one process, on two connections.
    const bool twoInstances = GetParam() == Backend::Postgres;
    startServer();
    // With one server, front() and back() below are the same process and the two clients are two
    // connections to it; with two, each client has its own process.
    if (twoInstances) startServer();
    constexpr int kDevices = 12;
    // The answer to the request; the one of the pair that signed in first is then ended by the
    // other's sign-in, which is what one live session per player asks.
    const auto answerTo = [](WsClient& client, const std::string& id) {
        // Skips frames that do not belong to the request, such as those about the session. A null
        // frame means that nothing more comes; the null result then fails the caller's check for
        // userId.
        for (json frame = client.receive(); !frame.is_null(); frame = client.receive())
            if (frame.value("requestId", "") == id) return frame;
        return json();
    };
    // Every round takes a device id not seen before, so each is a first sign-in and the race gets
    // twelve chances to show.
    for (int device = 0; device < kDevices; ++device) {
        const std::string id = "r-" + std::to_string(device);
        const json request = {{"@class", ".DeviceAuthenticationRequest"},
                              {"deviceId", "racing-" + std::to_string(device)},
                              {"deviceOS", "X"},
                              {"requestId", id}};
        auto left = openClient(servers_.front()->port());
        auto right = openClient(servers_.back()->port());
        // Both requests are on their way before either answer is read; waiting for the first
        // answer here would put the sign-ins in order and remove the race.
        left->send(request);
        right->send(request);
        const json a = answerTo(*left, id);
        const json b = answerTo(*right, id);
        ASSERT_TRUE(a.contains("userId")) << a.dump();
        ASSERT_TRUE(b.contains("userId")) << b.dump();
        EXPECT_EQ(a["userId"], b["userId"]) << device;
        // Exactly one of the two may have made the player. Two true values would mean that both
        // did, two false that neither admits it.
        EXPECT_NE(a["newPlayer"], b["newPlayer"]) << device;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM players"), kDevices);
}

TEST_P(Attack, AHugeMapNameIsRefusedAndTheContentAnswerStaysSmall) {
    startServer({{"authors", {"author"}}});
    auto author = openClient();
    author->signIn("author");
    // Taken before the attempt and compared at the end: a refused map must change neither the
    // content nor its version.
    const json before = author->request(logEvent("checkGameMapVersion", {{"clientVersion", 0}}))["scriptData"];
    // The name is 3 << 20 = 3145728 bytes long, against a limit of 64. The other fields are plain,
    // so the refusal is about the name.
    const json map = {
        {"mapId", 7}, {"requiredStars", 0}, {"mapName", std::string(3 << 20, 'n')}, {"levelList", json::array()}};
    const json refused = author->request(logEvent("updateGameMap", {{"mapData", map.dump()}}));
    EXPECT_EQ(errorOf(refused)["mapData"], "INVALID");
    EXPECT_EQ(refused["error"]["detail"], "mapName is longer than 64 bytes");
    EXPECT_EQ(author->request(logEvent("checkGameMapVersion", {{"clientVersion", 0}}))["scriptData"], before);
}

KELO_BOTH_BACKENDS(Attack);

// --- text with a NUL character, on both databases --------------------------------------------

// What the server makes of each text in each text field that is stored apart: the answers and
// what a look behind the protocol finds. Run on each database; the two must agree.
json nulOutcomes(Backend backend) {
    // Returns null when the server does not start or the first sign-in fails, otherwise an array:
    // one object per text, in the order of texts, then three row counts.
    TestDatabase database(backend);
    ServerProcess server(baseSettings(database.url(), database.folder()), database.folder());
    if (!server.start()) return nullptr;
    // The explicit lengths matter, as a string built from the literal alone would end at the NUL.
    // The first two differ only after it, so storage that cuts there would turn both into the
    // fourth text, "a". Entries 0 to 2 hold a NUL; 3 and 4 do not.
    const std::string texts[] = {std::string("a\0x", 3), std::string("a\0y", 3), std::string("\0", 1), "a", "Ayşe"};
    json outcomes = json::array();
    WsClient client(server.port());
    if (!client.open() || client.signIn("d").empty()) return nullptr;
    for (const std::string& text : texts) {
        json row;
        row["deviceId"] = errorOf(
            client.request({{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", text}, {"deviceOS", "X"}}));
        row["deviceOS"] = errorOf(
            client.request({{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", "d"}, {"deviceOS", text}}));
        row["pushId"] =
            errorOf(client.request({{"@class", ".PushRegistrationRequest"}, {"deviceOS", "X"}, {"pushId", text}}));
        row["displayName"] = errorOf(client.request(
            logEvent("updatePlayerAllData",
                     {{"profileInfo", json({{"displayName", text}}).dump()}, {"timeInfo", "{}"}, {"gameInfo", "{}"}})));
        row["mapName"] = errorOf(client.request(logEvent(
            "updateGameMap", {{"mapData", json({{"mapId", 3}, {"requiredStars", 0}, {"mapName", text}}).dump()}})));
        outcomes.push_back(row);
    }
    // A second connection to the same database counts the rows, so a text that was stored in a
    // shortened form shows even where the answers agree.
    const std::unique_ptr<Database> db = openDatabase(database.url());
    for (const char* sql :
         {"SELECT COUNT(*) FROM players", "SELECT COUNT(*) FROM push_registrations", "SELECT COUNT(*) FROM devices"})
        outcomes.push_back(db->run(sql, {}).rows.at(0).integer(0));
    return outcomes;
}

// A plain TEST and not part of the Attack suite, because one run needs both databases to compare
// them.
TEST(AttackOnBothDatabases, TextWithANulIsRefusedAlikeOnSqliteAndPostgres) {
    if (postgresClusterUrl().empty())
        GTEST_SKIP() << "KELO_TEST_POSTGRES_URL is not set: this compares with PostgreSQL";
    const json sqlite = nulOutcomes(Backend::Sqlite);
    const json postgres = nulOutcomes(Backend::Postgres);
    // Must come before the comparison: if both runs failed to start, two null values would count
    // as equal.
    ASSERT_TRUE(sqlite.is_array());
    EXPECT_EQ(sqlite, postgres);
    // Checked on the SQLite result alone, since the comparison above carries it over to
    // PostgreSQL.
    for (std::size_t i = 0; i < 3; ++i)
        for (const char* field : {"deviceId", "deviceOS", "pushId"})
            EXPECT_EQ(sqlite[i][field], json({{field, "NOT_TEXT"}})) << i << " " << field;
    // The name lies inside the profile text, so the error is reported under profileInfo, the field
    // that was sent.
    EXPECT_EQ(sqlite[0]["displayName"]["profileInfo"], "NOT_TEXT");
    // Texts without a NUL get no error, ASCII or not; without these two checks a server that
    // refuses everything would pass.
    EXPECT_EQ(sqlite[3]["deviceId"], nullptr);
    EXPECT_EQ(sqlite[4]["pushId"], nullptr);
}

}  // namespace
}  // namespace keloserver::testing
