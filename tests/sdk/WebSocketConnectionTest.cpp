// The WebSocket connection's own behaviour, over a scripted transport and on the pump's clock:
// the handshake, waiting and re-sent requests, signing in again after a reconnect, the back-off,
// and a session the server ends.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/headless/Runtime.h"
#include "protocol/Handshake.h"
#include "protocol/Messages.h"
#include "sdk/websocket/HandshakeHmac.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace {
using nlohmann::json;
using sdk::backend::Backoff;
using sdk::backend::Connection;
using sdk::backend::Request;
using sdk::backend::Response;
using sdk::backend::Transport;
using sdk::backend::WebSocketConnection;
using Kind = Transport::Event::Kind;

constexpr const char* kKey = "K3yOf12Chars";
constexpr const char* kSecret = "S3cretOfThirtyTwoCharactersXyZ90";
constexpr const char* kUrl = "ws://backend.test:8787/ws?token=t0ken";  // a URL may carry a key
constexpr const char* kNonce = "q3dWl1Ny0qHkq2mF7n0bVZ0mVf3lW2xC";

// Plays the wire: records what the connection opens and sends; the test says what happens.
class ScriptedTransport final : public Transport {
public:
    // Only notes the URL. The connection counts as open when the test queues an OPENED event.
    void open(const std::string& url) override { opened.push_back(url); }
    void send(std::string text) override { sent.push_back(std::move(text)); }
    // The close is reported as an event like any other end, so the connection hears of it when it
    // next takes events and not inside this call.
    void close() override {
        ++closes;
        happen(Kind::CLOSED, "closed by the client");
    }
    // The swap hands out each event once and leaves the queue empty. Whatever is queued while the
    // batch is being handled, such as the CLOSED from close(), waits for the next call.
    std::vector<Event> takeEvents() override {
        std::vector<Event> taken;
        taken.swap(events);
        return taken;
    }
    void happen(Kind kind, std::string text = "") { events.push_back({kind, std::move(text)}); }
    void frame(const json& body) { happen(Kind::TEXT, body.dump()); }
    // Null JSON when nothing was sent, so a comparison fails instead of back() being called on an
    // empty vector.
    json lastSent() const { return sent.empty() ? json() : json::parse(sent.back()); }

    std::vector<std::string> opened;
    std::vector<std::string> sent;
    std::vector<Event> events;
    int closes = 0;
};

class WebSocketConnectionTest : public ::testing::Test {
protected:
    // Declared before the connection, so it records from before the connection is made until after
    // it is destroyed.
    engine::headless::LogRecorder log;
    // Points into the transport that the connection owns, so it is valid only as long as that
    // connection lives.
    ScriptedTransport* wire = nullptr;
    std::unique_ptr<WebSocketConnection> connection;
    std::vector<std::string> availability;
    // The JSON text of each response in the order of arrival, time-outs included.
    std::vector<std::string> answers;

    void SetUp() override {
        auto transport = std::make_unique<ScriptedTransport>();
        // Taken before the move below, after which `transport` is empty.
        wire = transport.get();
        sdk::backend::Platform platform;
        platform.apiKey = kKey;
        platform.apiSecret = kSecret;
        platform.endpoint = kUrl;
        // No spread: every wait is the nominal one.
        connection = std::make_unique<WebSocketConnection>(platform, WebSocketConnection::Device{"device-1", "LINUX"},
                                                           std::move(transport), Backoff([] { return 0.5; }));
        connection->setAvailabilityCallback(
            [this](Connection&, bool up) { availability.push_back(up ? "up" : "down"); });
    }

    // Time here is what update() is told, so no test sleeps. Whole steps are made until the asked
    // time is covered: pump() makes one, pump(0.9) makes 57, which is 0.912 seconds.
    void pump(double seconds = 0.016) {
        for (double t = 0; t < seconds; t += 0.016) connection->update(0.016f);
    }
    // The server's side of a handshake it accepts, from the WebSocket opening.
    void acceptHandshake() {
        // The opening and the challenge are handled in one update. The acceptance is queued only
        // after it, when the connection has had its turn to answer the challenge.
        wire->happen(Kind::OPENED);
        wire->frame(protocol::handshake::challenge(kNonce));
        pump();
        wire->frame(protocol::handshake::accepted());
        pump();
    }
    // Pumps until the connection has opened `count` times; false when that took over a minute.
    bool pumpUntilOpened(size_t count) {
        // The count is checked before each step, so an attempt already made costs no time. The
        // minute is the pump's, twice the longest back-off.
        for (double waited = 0; waited < 60; waited += 0.016) {
            if (wire->opened.size() >= count) return true;
            pump();
        }
        return false;
    }
    // Every request gets the same callback and ten seconds to be answered. The tests pump before
    // they look for the frame on the wire.
    void send(const Request& request) {
        connection->send(
            request, [this](Connection&, const Response& r) { answers.push_back(r.getJSONString()); }, nullptr, 10);
    }
    static Request deviceSignIn() {
        return Request(protocol::kDeviceAuthenticationRequest).set("deviceId", "device-1").set("deviceOS", "LINUX");
    }
    // Every frame sent that is a request, as "@class eventKey requestId".
    std::vector<std::string> requestsSent() const {
        std::vector<std::string> lines;
        for (const std::string& text : wire->sent) {
            const json frame = json::parse(text);
            // The handshake's frames carry no request id and are left out, so an empty result
            // means that no request has gone out.
            if (!frame.contains(protocol::kRequestId)) continue;
            // A field the frame lacks shows up as empty text instead of raising an error.
            lines.push_back(frame.value(protocol::kClass, "") + " " + frame.value(protocol::kEventKey, "") + " " +
                            frame.value(protocol::kRequestId, ""));
        }
        return lines;
    }
};

// Walks through the handshake one step at a time, where the other tests use acceptHandshake(), to
// see that proving the secret is not yet enough to be available.
TEST_F(WebSocketConnectionTest, ProvesTheSecretWithoutSendingItAndIsAvailableOnlyOnceAccepted) {
    EXPECT_TRUE(wire->opened.empty()) << "nothing opens before the game pumps the session";
    pump();
    ASSERT_EQ(wire->opened, std::vector<std::string>{kUrl});
    wire->happen(Kind::OPENED);
    wire->frame(protocol::handshake::challenge(kNonce));
    pump();
    const json request = wire->lastSent();
    // The proof is the HMAC of the server's nonce under the secret; the request carries it
    // together with the key.
    EXPECT_EQ(request, protocol::handshake::request(kKey, sdk::backend::handshakeHmac(kSecret, kNonce)));
    EXPECT_TRUE(availability.empty());
    EXPECT_FALSE(connection->isAvailable());

    wire->frame(protocol::handshake::accepted());
    pump();
    EXPECT_EQ(availability, std::vector<std::string>{"up"});
    EXPECT_TRUE(connection->isAvailable());
    for (const std::string& text : wire->sent) EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
    // The log must hide the secret and also the token in the URL's query.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(kSecret), std::string::npos) << line;
        EXPECT_EQ(line.find("t0ken"), std::string::npos) << line;
    }
    // The host does appear in the log, so the checks above did not pass merely because nothing was
    // written.
    EXPECT_TRUE(log.contains("backend.test:8787"));
}

// Fixes the order of the arguments, secret first and message second. The vector's MAC begins with
// the bytes 5b dc c1, which are "W9zB" in base64.
TEST(HandshakeHmac, MatchesKnownValues) {
    // RFC 4231, test case 2, and the protocol's own documented example.
    EXPECT_EQ(sdk::backend::handshakeHmac("Jefe", "what do ya want for nothing?"),
              "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
    EXPECT_EQ(sdk::backend::handshakeHmac("JU4IbTVvgYnLCpVoGikVinti9fo52Tm7", kNonce),
              "1rVCtZfLP0XZGaL7kqeTvAVd2t/a6da1veSB3wCTLpc=");
}

// Covers both ends of the wait: one request goes out when the handshake is accepted, and two
// others run out of time while there is no connection.
TEST_F(WebSocketConnectionTest, ARequestMadeBeforeTheConnectionIsUpWaitsForItOrTimesOut) {
    send(Request::logEvent("getPlayerAllData"));
    pump();
    EXPECT_TRUE(requestsSent().empty());
    acceptHandshake();
    ASSERT_EQ(requestsSent().size(), 1u) << "sent once the server accepted the handshake";

    // The next one waits in vain: the server never comes back.
    wire->happen(Kind::CLOSED, "lost");
    pump();
    answers.clear();
    send(Request::logEvent("updatePlayerGem").set("amount", 3));
    // Makes 619 steps, 9.904 seconds. The earlier request is four steps older, so at most 9.968
    // seconds old, and neither has reached ten. The next 0.2 seconds take both past it.
    pump(9.9);
    EXPECT_TRUE(answers.empty());
    pump(0.2);
    ASSERT_EQ(answers.size(), 2u) << "both the lost request and the waiting one time out";
    for (const auto& answer : answers) EXPECT_NE(answer.find("NO_ANSWER"), std::string::npos) << answer;
}

// Follows a sign-in that was answered and a request that was not through the loss of the
// connection, to see in which order, and under which ids, they go out again.
TEST_F(WebSocketConnectionTest, AfterAReconnectItSignsInAgainThenSendsWhatWasUnansweredUnderTheSameIds) {
    pump();
    acceptHandshake();
    send(deviceSignIn());
    pump();
    const json signIn = wire->lastSent();
    // Answered under the request's own id, so the sign-in is complete before the connection is
    // lost.
    wire->frame({{protocol::kClass, protocol::kAuthenticationResponse},
                 {protocol::kRequestId, signIn[protocol::kRequestId]},
                 {"userId", "player-1"}});
    pump();
    send(Request::logEvent("updatePlayerLevelData").set("levelDataList", json::array({"{}"})));
    pump();
    // Kept to show later that the repeat is the same request and not a new one.
    const std::string unansweredId = wire->lastSent()[protocol::kRequestId];

    wire->happen(Kind::CLOSED, "closed by the server (1001)");
    pump();
    EXPECT_EQ(availability, (std::vector<std::string>{"up", "down"}));
    // Covers 0.912 seconds, just short of the one-second wait; the 0.2 after it go past the
    // second.
    pump(0.9);
    EXPECT_EQ(wire->opened.size(), 1u) << "the first wait is a second";
    pump(0.2);
    ASSERT_EQ(wire->opened.size(), 2u);
    // Counted here so that only frames of the second connection are compared below.
    const size_t before = wire->sent.size();
    acceptHandshake();
    // The sign-in goes again first (under a new id, as a new request), and nothing else until
    // the server has answered it.
    ASSERT_EQ(wire->sent.size(), before + 2);  // the handshake request and the sign-in
    json again = wire->lastSent();
    EXPECT_EQ(again[protocol::kClass], protocol::kDeviceAuthenticationRequest);
    EXPECT_EQ(again["deviceId"], "device-1");
    EXPECT_NE(again[protocol::kRequestId], signIn[protocol::kRequestId]);
    // The handshake was accepted, but a session that had signed in is not available again until
    // the new sign-in is answered.
    EXPECT_EQ(availability.back(), "down");

    wire->frame({{protocol::kClass, protocol::kAuthenticationResponse},
                 {protocol::kRequestId, again[protocol::kRequestId]},
                 {"userId", "player-1"}});
    pump();
    EXPECT_EQ(availability.back(), "up");
    const json resent = wire->lastSent();
    // An unchanged id lets the server tell a repeat from a second request, which matters if it had
    // handled the first before the connection broke.
    EXPECT_EQ(resent[protocol::kRequestId], unansweredId);
    EXPECT_EQ(resent[protocol::kEventKey], "updatePlayerLevelData");
    wire->frame({{protocol::kRequestId, unansweredId}, {"scriptData", {{"levelId", 1}, {"mapId", 1}}}});
    pump();
    // One answer for the first sign-in and one for the level data. The repeated sign-in is the
    // connection's own business and does not call the callback again.
    EXPECT_EQ(answers.size(), 2u) << "each request is answered once";
}

// With the spread fixed at its middle the waits double exactly, 1, 2, 4, 8 and 16, and what would
// be 32 is held at 30.
TEST_F(WebSocketConnectionTest, WaitsLongerAfterEveryFailedAttemptUpToThirtySeconds) {
    pump();
    std::vector<double> waits;
    double waited = 0;
    for (int attempt = 0; attempt < 7; ++attempt) {
        const size_t opened = wire->opened.size();
        // A CLOSED with no OPENED before it is a failed attempt.
        wire->happen(Kind::CLOSED, "connection refused");
        pump();
        waited = 0;
        // Counts pumped time until the next attempt; the limit of 60 ends the loop if none is ever
        // made.
        while (wire->opened.size() == opened && waited < 60) {
            pump();
            waited += 0.016;
        }
        // Time moves in steps of 0.016, so a wait is measured slightly off the whole second.
        // Rounding takes that away.
        waits.push_back(std::round(waited));
    }
    EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(log.count("cannot be reached"), 1u) << "one line for a run of failures";

    // A connection that came up starts again from a second.
    acceptHandshake();
    wire->happen(Kind::CLOSED, "lost");
    pump(1.1);
    // The first attempt, seven after the failures and one after the loss make nine. Had the wait
    // stayed at 30 seconds, 1.1 would not have been enough for the last.
    EXPECT_EQ(wire->opened.size(), 9u);
}

TEST(Backoff, SpreadsEachWaitWithinAQuarterAndNeverLeavesOneToThirtySeconds) {
    // The two ends of the random range, for the shortest and the longest spread.
    for (const double random : {0.0, 0.999}) {
        Backoff backoff([random] { return random; });
        std::vector<double> waits;
        for (int i = 0; i < 8; ++i) waits.push_back(backoff.next());
        for (size_t i = 0; i < waits.size(); ++i) {
            // Doubles from 1 and is capped from the sixth wait on, where 32 becomes 30.
            const double nominal = std::min(30.0, static_cast<double>(1 << i));
            // The limits of one and thirty seconds apply after the spread: a nominal 4 may give 3
            // to 5, but a nominal 1 may not fall to 0.75, nor a nominal 30 rise to 37.5.
            EXPECT_GE(waits[i], std::max(1.0, nominal * 0.75 - 1e-9)) << i;
            EXPECT_LE(waits[i], std::min(30.0, nominal * 1.25 + 1e-9)) << i;
        }
        // At 4 neither limit is in reach, so getting exactly 4 would mean that the random value
        // has no effect.
        EXPECT_NE(waits[2], 4.0) << "spread";
    }
}

// The cases run one after another on the same connection, each on the attempt that the one before
// it led to.
TEST_F(WebSocketConnectionTest, AHandshakeThatFailsOrNeverComesIsClosedAndTriedAgain) {
    const struct {
        const char* name;
        std::vector<json> frames;  // what the server says after the WebSocket opens
    } cases[] = {
        {"refused", {protocol::handshake::challenge(kNonce), protocol::handshake::refused("BAD_HMAC")}},
        {"a challenge without a nonce", {{{protocol::kClass, protocol::handshake::kChallenge}}}},
        {"not the handshake", {{{protocol::kClass, protocol::kScriptMessage}}}},
        {"silence", {}},
    };
    pump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counters carry over from case to case, so each case compares with its own start.
        const size_t opened = wire->opened.size();
        const int closes = wire->closes;
        wire->happen(Kind::OPENED);
        for (const json& frame : c.frames) wire->frame(frame);
        // Longer than the handshake may take, so that silence too is given up. The other cases use
        // the same wait, which also shows that the close is not repeated.
        pump(WebSocketConnection::kHandshakeSeconds + 0.1);
        EXPECT_EQ(wire->closes, closes + 1);
        EXPECT_TRUE(availability.empty());
        // The wait before the next attempt is not fixed here, so the helper pumps for up to a
        // minute. The new attempt is the one the next case opens.
        EXPECT_TRUE(pumpUntilOpened(opened + 1)) << "tried again";
    }
    EXPECT_TRUE(log.contains("BAD_HMAC"));
}

// The request is left pending while the bad frames arrive, so a frame wrongly taken for its answer
// would show in `answers`.
TEST_F(WebSocketConnectionTest, FramesThatAreNotJsonOrNestTooDeepAreIgnoredAndTheConnectionStays) {
    pump();
    acceptHandshake();
    send(Request::logEvent("getPlayerAllData"));
    pump();
    const std::string id = wire->lastSent()[protocol::kRequestId];
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "[";
    // Text that is no JSON, valid JSON that is an array and not an object, 200 open brackets, and
    // an object cut off in the middle.
    for (const std::string& bad : {std::string("not json"), std::string("[1,2]"), deep, std::string("{\"requestId\":")}) {
        wire->happen(Kind::TEXT, bad);
    }
    wire->frame({{protocol::kRequestId, 7}, {"scriptData", {}}});  // an id that is no string
    pump();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(wire->closes, 0);
    // A proper answer still reaches its request, so the bad frames left the connection working.
    wire->frame({{protocol::kRequestId, id}, {"scriptData", json::object()}});
    pump();
    EXPECT_EQ(answers.size(), 1u);
}

// A session the server ends on purpose differs from a lost connection: there is no new attempt,
// and requests fail without waiting for their time-out.
TEST_F(WebSocketConnectionTest, ATerminatedSessionIsNotReconnectedAndWhatWaitsEndsAtOnce) {
    std::vector<std::string> messages;
    connection->setMessageListener(protocol::kSessionTerminatedMessage,
                                   [&](Connection&, const sdk::backend::Message& m) { messages.push_back(m.getType()); });
    pump();
    acceptHandshake();
    send(deviceSignIn());
    pump();
    wire->frame({{protocol::kRequestId, wire->lastSent()[protocol::kRequestId]}, {"userId", "player-1"}});
    send(Request::logEvent("getPlayerAllData"));
    pump();
    // The message and the close arrive in the same batch, so the message has to take effect before
    // the close is handled, or the close would look like a loss.
    wire->frame({{protocol::kClass, protocol::kSessionTerminatedMessage}});
    wire->happen(Kind::CLOSED, "closed by the server (1000)");
    pump();
    EXPECT_EQ(messages, std::vector<std::string>{protocol::kSessionTerminatedMessage});
    EXPECT_EQ(availability, (std::vector<std::string>{"up", "down"}));
    // A single step has passed since the request was pumped out, far from its ten seconds. The
    // first answer is the sign-in's, the second the ended request's.
    ASSERT_EQ(answers.size(), 2u) << "the waiting request ended at once";
    EXPECT_NE(answers[1].find("NO_ANSWER"), std::string::npos);

    send(Request::logEvent("updatePlayerGem").set("amount", 1));
    // Sixty seconds are more than the longest back-off and the request's time-out together, so a
    // late attempt or a missing answer would both show.
    pump(60);
    EXPECT_EQ(wire->opened.size(), 1u);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[2].find("NO_ANSWER"), std::string::npos);
}

// The ids must differ between launches, since a counter alone would start with the same numbers
// each time.
TEST_F(WebSocketConnectionTest, RequestIdsStartWithAPrefixOfTheirOwnForEveryConnection) {
    // Two connections, as two launches of the game would make: the same counter, other prefixes.
    std::vector<std::string> ids;
    for (int made = 0; made < 2; ++made) {
        // Builds a new connection and points `wire` at its transport, so each round starts with a
        // counter of its own.
        SetUp();
        pump();
        acceptHandshake();
        send(Request::logEvent("getPlayerAllData"));
        pump();
        ids.push_back(wire->lastSent()[protocol::kRequestId]);
    }
    for (const std::string& id : ids) {
        // Makes sure that something stands in front of the "-1", the number of the connection's
        // first request.
        ASSERT_GT(id.size(), 2u);
        EXPECT_EQ(id.substr(id.size() - 2), "-1") << id;
    }
    // The counters are equal, so the difference has to be in the prefix.
    EXPECT_NE(ids[0], ids[1]);
}

}  // namespace
