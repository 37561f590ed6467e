// Bad input against the real server: every request with each field missing or of the wrong
// type, huge values, deep nesting, unknown classes and event keys, text that is not JSON.
// Each gets its error, nothing changes, and the connection stays usable.
#include "protocol/Requests.h"
#include "support/ServerFixture.h"

namespace keloserver::testing {
namespace {

using nlohmann::json;

// Checks that refused requests leave no trace, by comparing a picture of the store taken before
// and after them. The fixture signs in one author, writes gems and a copy for it, and keeps the
// snapshot as the baseline. The tests then send their frames over that one connection, built
// either from the protocol's own rule table or from hand-written cases, and compare the error in
// the answer. Each test ends by taking a second snapshot and making one good request on the same
// connection, so a frame that closed it or changed the store shows up there.
class BadInput : public ServerFixture {
protected:
    // A signed-in author with a stored copy, gems and a map, so that a change would show.
    void SetUp() override {
        // The base may skip the test. A skip there returns only from the base's own SetUp, so the
        // check that follows must stop this one too, or it would go on to start a server.
        ServerFixture::SetUp();
        if (IsSkipped()) return;
        // The device must be listed as an author: otherwise the bad level upload further down
        // would be refused as NOT_AN_AUTHOR before its content is judged.
        startServer({{"authors", {"author"}}});
        client_ = openClient();
        player_ = client_->signIn("author");
        // A gem total that is neither zero nor missing, so that an update wrongly applied, such as
        // -5, cannot look like the starting state.
        client_->request(logEvent("updatePlayerGem", {{"amount", 42}}));
        client_->request(logEvent("updatePlayerAllData", {{"profileInfo", "{\"gem\":42}"},
                                                          {"timeInfo", "{}"},
                                                          {"gameInfo", "{\"level\":3}"}}));
        // Must come after the writes above: it is the baseline that the end of each test compares
        // with.
        before_ = snapshot();
    }

    json snapshot() {
        // A player without a gem record gives -1, which stays distinct from a stored total of 0.
        return {{"gems", store().gems(player_).value_or(-1)},
                {"data", store().playerData(player_)},
                {"version", store().contentVersion()},
                {"board", store().leaderboard(1, 1, 10).size()}};
    }

    void expectUnchangedAndUsable() {
        // Reads the store directly, so a wrong write is seen even if the answers hide it.
        EXPECT_EQ(snapshot(), before_);
        // Goes over the connection that carried the bad frames. It proves that the connection
        // still answers, that the player is still signed in and that the copy still has the level
        // 3 from SetUp.
        EXPECT_EQ(client_->request(logEvent("getPlayerAllData"))["scriptData"]["gameInfo"], json({{"level", 3}}));
    }

    std::unique_ptr<WsClient> client_;
    std::string player_;
    // Set once in SetUp and not updated by the tests: a bad request that changes the store fails
    // the comparison at the end.
    json before_;
};

// A valid example of each request of the table.
json exampleOf(const protocol::RequestRule& rule) {
    json frame = {{"@class", rule.requestClass}};
    // An empty event key stands for a request that has none, and the frame then leaves the field
    // out.
    if (*rule.eventKey) frame["eventKey"] = rule.eventKey;
    // Optional fields are filled in as well. The tests break one field at a time and expect
    // exactly one error, so the others have to pass.
    for (const protocol::FieldRule& field : rule.fields) {
        switch (field.type) {
        // Not just any text: "{}" also parses as an empty JSON object, which suits fields that
        // carry embedded JSON.
        case protocol::FieldType::String: frame[field.name] = "{}"; break;
        // The lowest value the rule allows, so the example passes the range check whatever the
        // range is.
        case protocol::FieldType::Integer: frame[field.name] = field.min; break;
        case protocol::FieldType::Boolean: frame[field.name] = false; break;
        case protocol::FieldType::StringList: frame[field.name] = json::array({"{}"}); break;
        }
    }
    return frame;
}

// Picks values that a lenient reader might convert: the text "12" for a number, 1 for a boolean,
// the text "[]" for a list. The server must refuse them by type and not coerce them.
json wrongTypeFor(protocol::FieldType type) {
    switch (type) {
    case protocol::FieldType::String: return 12;
    case protocol::FieldType::Integer: return "12";
    case protocol::FieldType::Boolean: return 1;
    case protocol::FieldType::StringList: return "[]";
    }
    // Reached only for a type outside the four cases; a new field type needs a case of its own
    // here and in exampleOf.
    return nullptr;
}

TEST_P(BadInput, EveryFieldOfEveryRequestMissingOrOfTheWrongType) {
    // Walks the protocol's rule table itself, so a request or field added there is tested without
    // a change here.
    for (const protocol::RequestRule& rule : protocol::requestRules()) {
        for (const protocol::FieldRule& field : rule.fields) {
            json wrong = exampleOf(rule);
            wrong[field.name] = wrongTypeFor(field.type);
            const json answer = client_->request(wrong);
            // The whole error object is compared, so a second complaint about another field would
            // fail as well.
            EXPECT_EQ(errorOf(answer), json({{field.name, "WRONG_TYPE"}})) << wrong.dump();
            // Even a refusal carries the answer class that belongs to the request.
            EXPECT_EQ(answer["@class"], protocol::answerClassOf(rule.requestClass));
            // Leaving out an optional field is legal, so only required ones go through the second
            // half.
            if (!field.required) continue;
            json missing = exampleOf(rule);
            missing.erase(field.name);
            EXPECT_EQ(errorOf(client_->request(missing)), json({{field.name, "REQUIRED"}})) << missing.dump();
        }
    }
    expectUnchangedAndUsable();
}

TEST_P(BadInput, FramesTheServerCannotReadAreNamed) {
    // One hundred arrays inside each other. The brackets are balanced, so the text is valid JSON
    // and depth is its only fault.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    struct Case {
        std::string frame;
        json error;
        // Whether the answer repeats the requestId. A frame refused as NOT_JSON or TOO_DEEP gets
        // none back even if its text holds one, as with b-1 and b-2; an unknown class or event key
        // still echoes it. The number 7 is not echoed, since it is no valid id.
        bool echoesId;
    } cases[] = {
        {"not json", {{"message", "NOT_JSON"}}, false},
        {"", {{"message", "NOT_JSON"}}, false},
        {"{\"@class\": \".LogEventRequest\", \"requestId\": \"b-1\"", {{"message", "NOT_JSON"}}, false},
        {"[1, 2]", {{"message", "NOT_AN_OBJECT"}}, false},
        {"\"text\"", {{"message", "NOT_AN_OBJECT"}}, false},
        {R"({"@class": ".LogEventRequest", "eventKey": "getPlayerAllData", "requestId": "b-2", "x": )" + deep + "}",
         {{"message", "TOO_DEEP"}}, false},
        {R"({"requestId": "b-3"})", {{"@class", "UNKNOWN"}}, true},
        {R"({"@class": ".DropAllRequest", "requestId": "b-4"})", {{"@class", "UNKNOWN"}}, true},
        {R"({"@class": ".DropAllRequest"})", {{"@class", "UNKNOWN"}}, false},
        {R"({"@class": ".LogEventRequest", "eventKey": "deleteEverything", "requestId": "b-5"})",
         {{"eventKey", "UNKNOWN"}}, true},
        {R"({"@class": ".LogEventRequest", "requestId": "b-6"})", {{"eventKey", "REQUIRED"}}, true},
        {R"({"@class": ".LogEventRequest", "eventKey": "getPlayerAllData"})", {{"requestId", "REQUIRED"}}, false},
        {R"({"@class": ".LogEventRequest", "eventKey": "getPlayerAllData", "requestId": 7})",
         {{"requestId", "WRONG_TYPE"}}, false},
    };
    for (const Case& c : cases) {
        // Sent as raw text because several frames are not JSON at all. Each answer is read before
        // the next frame goes out, which keeps answers and cases paired.
        client_->sendText(c.frame);
        const json answer = client_->receive();
        EXPECT_EQ(errorOf(answer), c.error) << c.frame.substr(0, 120);
        EXPECT_EQ(answer.contains("requestId"), c.echoesId) << c.frame.substr(0, 120);
    }
    expectUnchangedAndUsable();
}

TEST_P(BadInput, HugeValuesAndBadEmbeddedJson) {
    // Eighty levels, past the limit of 64 that the expected detail names. It travels inside a
    // string, so the frame around it stays shallow and the embedded text is what gets refused.
    const std::string nested = std::string(80, '[') + std::string(80, ']');
    const json entryWith = {{"earnedGems", 3}, {"isSynced", false}, {"levelId", 1},
                            {"mapId", 1},      {"score", 100},      {"stars", 3}};
    // Swaps one value in a valid level entry and wraps it as a one-element list of JSON text. With
    // "stars" and 99, the expected detail therefore points at levelDataList[0].stars.
    const auto entry = [&](const char* key, json value) {
        json e = entryWith;
        e[key] = std::move(value);
        return logEvent("updatePlayerLevelData", {{"levelDataList", json::array({e.dump()})}});
    };
    struct Case {
        json request;
        // Null marks a case where only the field and the INVALID code are fixed, not the wording.
        // The numeric cases separate two faults: 4294967296 is a whole number but too large, while
        // 1e30 is a floating-point value and so has the wrong type.
        json error;
    } cases[] = {
        {logEvent("updatePlayerGem", {{"amount", 99999999999LL}}), {{"amount", "OUT_OF_RANGE"}}},
        {logEvent("updatePlayerGem", {{"amount", 1e30}}), {{"amount", "WRONG_TYPE"}}},
        {logEvent("updatePlayerGem", {{"amount", -5}}), {{"amount", "OUT_OF_RANGE"}}},
        {logEvent("postLevelScore", {{"map", 1}, {"level", 1}, {"score", 4294967296LL}}), {{"score", "OUT_OF_RANGE"}}},
        {{{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", std::string(5000, 'd')}, {"deviceOS", "X"}},
         {{"deviceId", "TOO_LONG"}}},
        {logEvent("updatePlayerLevelData", {{"levelDataList", json(std::vector<std::string>(101, "{}"))}}),
         {{"levelDataList", "OUT_OF_RANGE"}}},
        {entry("stars", 99), {{"levelDataList", "INVALID"}, {"detail", "levelDataList[0].stars is out of range"}}},
        {entry("score", "100"), {{"levelDataList", "INVALID"}, {"detail", "levelDataList[0].score is not a whole number"}}},
        {logEvent("updatePlayerLevelData", {{"levelDataList", {"not json"}}}),
         {{"levelDataList", "INVALID"}, {"detail", "levelDataList[0] is not JSON"}}},
        {logEvent("updatePlayerAllData", {{"profileInfo", nested}, {"timeInfo", "{}"}, {"gameInfo", "{}"}}),
         {{"profileInfo", "INVALID"}, {"detail", "nested deeper than 64"}}},
        {logEvent("updatePlayerAllData", {{"profileInfo", "{}"}, {"timeInfo", "[]"}, {"gameInfo", "{}"}}),
         {{"timeInfo", "INVALID"}, {"detail", "not a JSON object"}}},
        {logEvent("updateGameLevel", {{"levelData", "{\"levelId\": 1}"}}), nullptr},
    };
    for (const Case& c : cases) {
        const json error = errorOf(client_->request(c.request));
        if (c.error.is_null()) {
            // A content fault: named by the game's rules, whatever their words.
            EXPECT_EQ(error["levelData"], "INVALID") << c.request.dump().substr(0, 160);
            EXPECT_TRUE(error["detail"].is_string());
        } else {
            // Compares the detail text too, so rewording one of these messages in the server
            // breaks this test.
            EXPECT_EQ(error, c.error) << c.request.dump().substr(0, 160);
        }
    }
    expectUnchangedAndUsable();
}

// TEST_P bodies run only once their suite is instantiated, which this line does for the tests
// above.
KELO_BOTH_BACKENDS(BadInput);

}  // namespace
}  // namespace keloserver::testing
