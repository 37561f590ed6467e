// One live session per player: a sign-in elsewhere ends the older session, on one server and
// across server instances sharing one PostgreSQL database.
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

const json kTerminated = {{"@class", ".SessionTerminatedMessage"}};

// The older session is told, then closed normally.
void expectTerminated(WsClient& older) {
    EXPECT_EQ(older.waitForClose(), 1000);
    ASSERT_FALSE(older.pushed.empty());
    EXPECT_EQ(older.pushed.back(), kTerminated);
}

class Sessions : public ServerFixture {};

TEST_P(Sessions, ASecondSignInEndsTheFirstSession) {
    startServer({{"social_accounts", {{"token", {{"id", "fb-1"}, {"name", "A"}}}}}});
    auto first = openClient();
    const std::string player = first->signIn("phone");
    auto second = openClient();
    EXPECT_EQ(second->signIn("phone"), player);
    expectTerminated(*first);
    EXPECT_TRUE(errorOf(second->request(logEvent("updatePlayerGem", {{"amount", 3}}))).is_null());

    // A social sign-in reaching the same player from another device does the same.
    second->request({{"@class", ".FacebookConnectRequest"}, {"accessToken", "token"}});
    auto tablet = openClient();
    tablet->signIn("tablet");
    EXPECT_EQ(tablet->request({{"@class", ".FacebookConnectRequest"}, {"accessToken", "token"}})["userId"], player);
    expectTerminated(*second);
}

TEST_P(Sessions, SigningInAgainOnTheSameConnectionKeepsIt) {
    startServer();
    auto client = openClient();
    const std::string player = client->signIn("phone");
    EXPECT_EQ(client->signIn("phone"), player);
    EXPECT_TRUE(errorOf(client->request(logEvent("getPlayerAllData"))).is_null());
    EXPECT_FALSE(client->closed());
    EXPECT_TRUE(client->pushed.empty());
}

TEST_P(Sessions, AnotherPlayersSignInEndsNothing) {
    startServer();
    auto first = openClient();
    first->signIn("phone");
    auto second = openClient();
    second->signIn("other-phone");
    EXPECT_FALSE(first->receiveText(0.3).has_value());
    EXPECT_FALSE(first->closed());
}

KELO_BOTH_BACKENDS(Sessions);

// Several instances need PostgreSQL: an SQLite file belongs to one server.
class AcrossInstances : public ServerFixture {};

TEST_P(AcrossInstances, ASignInOnAnotherInstanceEndsTheSessionHere) {
    ServerProcess& one = startServer();
    ServerProcess& two = startServer();
    auto onOne = openClient(one.port());
    const std::string player = onOne->signIn("phone");
    auto onTwo = openClient(two.port());
    EXPECT_EQ(onTwo->signIn("phone"), player);
    expectTerminated(*onOne);
    EXPECT_TRUE(errorOf(onTwo->request(logEvent("updatePlayerGem", {{"amount", 4}}))).is_null());

    // And back: the newest sign-in always wins, whichever instance it reached.
    auto backOnOne = openClient(one.port());
    EXPECT_EQ(backOnOne->signIn("phone"), player);
    expectTerminated(*onTwo);
    EXPECT_FALSE(backOnOne->receiveText(0.3).has_value());
    EXPECT_FALSE(backOnOne->closed());
}

INSTANTIATE_TEST_SUITE_P(, AcrossInstances, ::testing::Values(Backend::Postgres), backendName);

}  // namespace
}  // namespace keloserver::testing
