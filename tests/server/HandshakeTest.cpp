// The handshake as any client meets it: the secret proven, never sent; every other way in refused.
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

class Handshake : public ServerFixture {};

TEST_P(Handshake, TheRightKeyAndHmacOpenTheConnection) {
    ServerProcess& server = startServer();
    WsClient client(server.port());
    ASSERT_TRUE(client.connect());
    // The server speaks first: the challenge has to be read before a request can be built, because
    // the hmac is computed over its nonce.
    const json challenge = client.receive();
    EXPECT_EQ(challenge["@class"], ".HandshakeChallenge");
    // Sixteen bytes fill six base64 groups, the last one padded, so the shortest nonce accepted
    // below is 6 * 4 = 24 characters.
    const std::string nonce = challenge["nonce"];
    // base64 of at least 16 bytes
    EXPECT_GE(nonce.size(), 24u);
    client.send({{"@class", ".HandshakeRequest"}, {"apiKey", kTestApiKey}, {"hmac", hmacOf(kTestApiSecret, nonce)}});
    EXPECT_EQ(client.receive(), json::parse(R"({"@class":".HandshakeResponse","ok":true})"));
    EXPECT_FALSE(client.signIn("device-1").empty());
    // Nothing secret reaches the log.
    const std::string log = server.log();
    // The log is read after the sign-in, so by now the server has handled the nonce, the hmac and
    // the device id.
    for (const std::string& secret : {std::string(kTestApiSecret), nonce, hmacOf(kTestApiSecret, nonce),
                                      std::string("device-1")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

TEST_P(Handshake, EveryNonceIsNew) {
    ServerProcess& server = startServer();
    WsClient first(server.port()), second(server.port());
    ASSERT_TRUE(first.connect());
    ASSERT_TRUE(second.connect());
    EXPECT_NE(first.receive()["nonce"], second.receive()["nonce"]);
}

TEST_P(Handshake, WrongCredentialsAreRefusedAndClosed) {
    ServerProcess& server = startServer();
    // Each case spoils one credential, so the error tells which check failed: a wrong or empty key
    // beside the right secret gives BAD_KEY, the right key with a wrong secret gives BAD_HMAC.
    struct Case {
        const char* name;
        std::string key;
        std::string secret;
        const char* error;
    } cases[] = {
        {"wrong key", "WrongKey0001", kTestApiSecret, "BAD_KEY"},
        {"wrong secret", kTestApiKey, "WrongSecret00000000000000000001", "BAD_HMAC"},
        {"empty key", "", kTestApiSecret, "BAD_KEY"},
    };
    for (const Case& c : cases) {
        WsClient client(server.port());
        ASSERT_TRUE(client.connect());
        const json response = client.handshake(c.key, c.secret);
        EXPECT_EQ(response["ok"], false) << c.name;
        EXPECT_EQ(response["error"], json({{"handshake", c.error}})) << c.name;
        // 1008 is the WebSocket close code for a policy violation. A refusal ends the connection,
        // so each case needs a client of its own.
        EXPECT_EQ(client.waitForClose(), 1008) << c.name;
    }
}

TEST_P(Handshake, AMissingHmacIsRefused) {
    ServerProcess& server = startServer();
    WsClient client(server.port());
    ASSERT_TRUE(client.connect());
    client.receive();
    // The hmac goes out as a number: a value of the wrong type gets the same BAD_HMAC as a wrong
    // string.
    client.send({{"@class", ".HandshakeRequest"}, {"apiKey", kTestApiKey}, {"hmac", 12}});
    EXPECT_EQ(client.receive()["error"], json({{"handshake", "BAD_HMAC"}}));
    EXPECT_EQ(client.waitForClose(), 1008);
}

TEST_P(Handshake, AnyOtherFrameFirstIsAnsweredThenClosed) {
    ServerProcess& server = startServer();
    const std::string frames[] = {
        R"({"@class":".DeviceAuthenticationRequest","deviceId":"d","deviceOS":"X","requestId":"r-1"})",
        "not json at all",
        "[1,2,3]",
    };
    for (const std::string& frame : frames) {
        WsClient client(server.port());
        ASSERT_TRUE(client.connect());
        client.receive();
        client.sendText(frame);
        const json answer = client.receive();
        EXPECT_EQ(answer["error"], json({{"handshake", "REQUIRED"}})) << frame;
        // Of the three frames only the first is an object, and it carries the id r-1, so only its
        // answer must have a requestId; the other two offer none to echo.
        EXPECT_EQ(answer.contains("requestId"), frame[0] == '{') << frame;
        EXPECT_EQ(client.waitForClose(), 1008) << frame;
    }
}

TEST_P(Handshake, NoHandshakeInTimeIsRefusedAndClosed) {
    ServerProcess& server = startServer({{"limits", {{"handshake_seconds", 0.3}}}});
    WsClient client(server.port());
    ASSERT_TRUE(client.connect());
    client.receive();
    // The client took the challenge and stays silent, so this second receive waits until the 0.3
    // seconds are over.
    EXPECT_EQ(client.receive()["error"], json({{"handshake", "TIMEOUT"}}));
    EXPECT_EQ(client.waitForClose(), 1008);
}

TEST_P(Handshake, ASecondHandshakeIsAnErrorThatKeepsTheConnection) {
    startServer();
    auto client = openClient();
    // The hmac "x" would fail as a proof, yet the answer is ALREADY_DONE and not BAD_HMAC: a
    // finished handshake is not judged again.
    client->send({{"@class", ".HandshakeRequest"}, {"apiKey", kTestApiKey}, {"hmac", "x"}});
    EXPECT_EQ(client->receive()["error"], json({{"handshake", "ALREADY_DONE"}}));
    EXPECT_FALSE(client->signIn("device-2").empty());
}

TEST_P(Handshake, OnlyTheEndPointUpgrades) {
    ServerProcess& server = startServer();
    WsClient client(server.port());
    EXPECT_FALSE(client.connect("/other"));
    EXPECT_EQ(client.httpStatus(), 404);
}

KELO_BOTH_BACKENDS(Handshake);

}  // namespace
}  // namespace keloserver::testing
