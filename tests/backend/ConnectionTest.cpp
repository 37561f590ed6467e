// The connection's delivery contract, on the scripted connection: nothing outside update(),
// one answer per request (the service's or a time-out), errors to the error call-back when one
// was given, authentication reports first, messages by type.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "sdk/backend/Connection.h"
#include "sdk/backend/ScriptedConnection.h"

namespace {
using sdk::backend::Connection;
using sdk::backend::Request;
using sdk::backend::Response;
using sdk::backend::ScriptedConnection;
using nlohmann::json;

// Which call-back each heard line came from.
std::vector<std::string> firstWords(const std::vector<std::string>& lines) {
    // A line without a space is kept whole, since find() then returns npos and substr() takes
    // everything.
    std::vector<std::string> words;
    for (const auto& line : lines) words.push_back(line.substr(0, line.find(' ')));
    return words;
}

class ConnectionTest : public ::testing::Test {
protected:
    ScriptedConnection service;
    std::vector<std::string> heard;

    // Builds a call-back that stores its own name and the full answer, so one list shows which
    // call-back ran, in what order and with what content.
    Connection::ResponseCallback record(const std::string& name) {
        return [this, name](Connection&, const Response& response) {
            heard.push_back(name + " " + response.getJSONString());
        };
    }
    void sendEvent(const std::string& key, bool withResponse, bool withError, int timeout = 10) {
        // A false flag passes nullptr, which is how the routing cases leave a call-back out.
        service.send(Request::logEvent(key), withResponse ? record("response") : nullptr,
                     withError ? record("error") : nullptr, timeout);
    }
};

TEST_F(ConnectionTest, EverythingArrivesOnlyInsideUpdate) {
    std::vector<std::string> reports;
    service.setAvailabilityCallback([&](Connection&, bool available) { reports.push_back(available ? "up" : "down"); });
    service.setMessageListener(".ScriptMessage", [&](Connection&, const sdk::backend::Message&) {
        reports.push_back("message");
    });
    // The request goes out before the connection is reported available, and is still answered in
    // the same update as that report.
    sendEvent("getPlayerAllData", true, true);
    service.setAvailable(true);
    service.answer(service.sent.back(), {{"scriptData", {{"a", 1}}}});
    service.pushMessage({{"@class", ".ScriptMessage"}});
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(heard.empty());
    // The state itself also waits for update(), so code that polls isAvailable() and code that
    // listens for the report see the change in the same frame.
    EXPECT_FALSE(service.isAvailable());

    service.update(0.016f);
    EXPECT_EQ(reports, (std::vector<std::string>{"up", "message"}));
    // Ids count from 1 on a fresh connection, and the answer carries the id of its request.
    EXPECT_EQ(heard, (std::vector<std::string>{R"(response {"requestId":"1","scriptData":{"a":1}})"}));
    EXPECT_TRUE(service.isAvailable());

    service.update(0.016f);
    EXPECT_EQ(heard.size(), 1u) << "an answer is delivered once";
}

struct RoutingCase {
    std::string name;
    bool withResponse, withError, answerHasError;
    std::string heard;  // "" when neither call-back runs
};
void PrintTo(const RoutingCase& c, std::ostream* os) { *os << c.name; }

class AnswerRouting : public ConnectionTest, public ::testing::WithParamInterface<RoutingCase> {};

TEST_P(AnswerRouting, ErrorsGoToTheErrorCallbackWhenOneWasGiven) {
    const RoutingCase& c = GetParam();
    sendEvent("updateGameMap", c.withResponse, c.withError);
    if (c.answerHasError) {
        service.fail(service.sent.back(), {{"mapData", "INVALID"}});
    } else {
        // A null scriptData still counts as success; what routes an answer to the error side is
        // its error member.
        service.answer(service.sent.back(), {{"scriptData", nullptr}});
    }
    service.update(0.016f);
    // The whole list is compared, so a second call-back running for the same answer fails the case
    // too. An empty expectation becomes an empty list.
    EXPECT_EQ(firstWords(heard), c.heard.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.heard});
}

INSTANTIATE_TEST_SUITE_P(
    Connection, AnswerRouting,
    ::testing::Values(
        RoutingCase{"SuccessWithBoth", true, true, false, "response"},
        RoutingCase{"ErrorWithBoth", true, true, true, "error"},
        RoutingCase{"ErrorWithResponseOnly", true, false, true, "response"},
        RoutingCase{"SuccessWithErrorOnly", false, true, false, ""},
        RoutingCase{"ErrorWithNeither", false, false, true, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConnectionTest, ARequestWithoutAnswerTimesOutWithAnErrorAndALateAnswerIsDropped) {
    sendEvent("getPlayerAllData", true, true, 10);
    // Nine steps of 1 s and one of 0.5 s make 9.5 s, still inside the limit of 10. The next half
    // second reaches exactly 10.0, and reaching the limit is enough to time out. These step sizes
    // are exact in binary, so no rounding blurs the edge.
    for (int i = 0; i < 9; ++i) service.update(1.0f);
    service.update(0.5f);
    EXPECT_TRUE(heard.empty());
    service.update(0.5f);
    // The time-out is built by the connection in the same form as a service error, so callers
    // handle both in one place.
    EXPECT_EQ(heard, (std::vector<std::string>{R"(error {"error":{"timeout":"NO_ANSWER"},"requestId":"1"})"}));
    EXPECT_EQ(service.pendingCount(), 0u);

    // The request is no longer pending, so an answer bearing its id finds nobody to call.
    // Otherwise the caller would hear twice about one request.
    service.answer(service.sent.back(), {{"scriptData", {}}});
    service.update(0.016f);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ConnectionTest, AnAnswerArrivingInTheFrameOfItsDeadlineWins) {
    sendEvent("getPlayerAllData", true, true, 1);
    service.answer(service.sent.back(), {{"scriptData", {}}});
    // One step of 2 s passes the 1 s deadline while the answer is already waiting. Waiting answers
    // therefore have to be delivered before deadlines are checked, or a long frame would turn a
    // good answer into an error.
    service.update(2.0f);
    EXPECT_EQ(firstWords(heard), (std::vector<std::string>{"response"}));
}

TEST_F(ConnectionTest, ASuccessfulSignInIsReportedBeforeTheRequestsOwnCallback) {
    std::vector<std::string> order;
    service.setAuthenticatedCallback([&](Connection&, const std::string& userId) { order.push_back("auth " + userId); });
    // The same function serves as response and error call-back, so the failed request also leaves
    // an "own" entry.
    const auto own = [&](Connection&, const Response&) { order.push_back("own"); };
    service.send(Request(sdk::backend::kDeviceAuthenticationRequest), own, own);
    service.send(Request(sdk::backend::kFacebookConnectRequest), own, own);
    service.send(Request(sdk::backend::kFacebookConnectRequest), own, own);
    service.send(Request::logEvent("getPlayerAllData"), own, own);
    service.answer(service.sent[0], {{"userId", "u-1"}});
    service.answer(service.sent[1], {{"userId", "u-2"}});
    service.fail(service.sent[2], {{"accessToken", "NOTAUTHENTICATED"}});
    // This answer carries a userId but belongs to a log event. The sign-in report depends on the
    // type of the request, not on what the answer contains.
    service.answer(service.sent[3], {{"userId", "not-a-sign-in"}});
    service.update(0.016f);
    // Two successful sign-ins give two entries each; the failed sign-in and the log event give one
    // each.
    EXPECT_EQ(order, (std::vector<std::string>{"auth u-1", "own", "auth u-2", "own", "own", "own"}));
}

TEST_F(ConnectionTest, MessagesGoToTheListenerOfTheirTypeAndOthersAreDropped) {
    std::vector<std::string> got;
    service.setMessageListener(".SessionTerminatedMessage", [&](Connection&, const sdk::backend::Message& m) {
        got.push_back(m.getType());
    });
    // Three messages that no listener matches come first: an unknown type, an object without a
    // type and a value that is not an object. They must neither throw nor keep the fourth from
    // arriving.
    service.pushMessage({{"@class", ".UnknownMessage"}});
    service.pushMessage({{"no", "type"}});
    service.pushMessage(json::array());
    service.terminateSession();
    service.update(0.016f);
    EXPECT_EQ(got, (std::vector<std::string>{".SessionTerminatedMessage"}));
}

TEST_F(ConnectionTest, WhatACallbackSendsIsAnsweredInALaterUpdate) {
    // The responder supplies an answer for each request as it is sent, so the chain below needs no
    // further help from the test.
    service.responder = [](const Request&) { return std::optional<json>(json{{"scriptData", {}}}); };
    int answers = 0;
    // The lambda sends itself again as the next call-back, which needs a named std::function
    // captured by reference. Were new answers delivered within the running update, this chain
    // would never end.
    std::function<void(Connection&, const Response&)> chain = [&](Connection& c, const Response&) {
        ++answers;
        c.send(Request::logEvent("next"), chain, nullptr);
    };
    service.send(Request::logEvent("first"), chain, nullptr);
    service.update(0.016f);
    EXPECT_EQ(answers, 1);
    service.update(0.016f);
    EXPECT_EQ(answers, 2);
}

TEST_F(ConnectionTest, RequestsKeepTheirFieldsInTheOrderSetAndGetIdsOnTheWire) {
    Request request = Request::logEvent("postLevelScore");
    // Setting "map" a second time replaces the value but keeps its first place, so the result
    // starts with map 2 and not with level.
    request.set("map", 1).set("level", 3).set("score", 1200).set("map", 2);
    EXPECT_EQ(request.getFields().dump(), R"({"eventKey":"postLevelScore","map":2,"level":3,"score":1200})");
    // The type leads and the request id closes the wire form; getFields() shows neither of them.
    EXPECT_EQ(request.toJson("7").dump(),
              R"({"@class":".LogEventRequest","eventKey":"postLevelScore","map":2,"level":3,"score":1200,"requestId":"7"})");
}

TEST_F(ConnectionTest, ResponsesReadAbsentMembersAsNull) {
    // An array has no named members at all, so each getter has to fall back to false, null or an
    // empty string instead of throwing.
    const Response odd(json::array({1, 2}));
    EXPECT_FALSE(odd.getHasErrors());
    EXPECT_TRUE(odd.getScriptData().is_null());
    EXPECT_EQ(odd.getType(), "");
    const Response failed(json{{"error", {{"deviceId", "REQUIRED"}}}});
    EXPECT_TRUE(failed.getHasErrors());
    EXPECT_EQ(failed.getErrors().dump(), R"({"deviceId":"REQUIRED"})");
}

TEST(DefaultConnection, IsNeverAvailableAndEveryRequestTimesOut) {
    // An empty factory selects the default connection, whatever an earlier test had installed.
    sdk::backend::setConnectionFactory({});
    const auto connection = sdk::backend::createConnection({});
    bool reported = false;
    std::string answer;
    connection->setAvailabilityCallback([&](Connection&, bool) { reported = true; });
    // No error call-back is given, so the time-out arrives at the response call-back.
    connection->send(Request::logEvent("getPlayerAllData"), [&](Connection&, const Response& r) {
        answer = r.getErrors().dump();
    }, nullptr);
    // A single step one second past the default limit is enough to end the request.
    connection->update(static_cast<float>(Connection::kDefaultTimeoutSeconds) + 1);
    EXPECT_FALSE(reported);
    EXPECT_FALSE(connection->isAvailable());
    EXPECT_EQ(answer, R"({"timeout":"NO_ANSWER"})");
}

}  // namespace
