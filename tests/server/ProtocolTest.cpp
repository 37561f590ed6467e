// The request table as a client meets it: every bad shape gets the error that names it.
#include <gtest/gtest.h>

#include <string>

#include "protocol/Handshake.h"
#include "protocol/Json.h"
#include "protocol/Limits.h"
#include "protocol/Requests.h"
#include "protocol/Text.h"

namespace {

// Feeds frames and values straight to the protocol functions, with no server or database. Request
// tests follow the path of a real frame: the bounded parser turns text into JSON, the rule check
// returns an error object, and a null error means the request is accepted. The helper here joins
// those two steps and expects the parse to succeed, so frames meant to fail parsing go to the
// parser directly. The remaining tests cover text validity, JSON writing, nesting depth, ids,
// leaderboard codes and handshake messages.
nlohmann::json errorOf(const std::string& frameText) {
    protocol::ParseFault fault;
    const nlohmann::json frame = protocol::parseBounded(frameText, fault);
    EXPECT_EQ(fault, protocol::ParseFault::None) << frameText;
    return protocol::checkRequest(frame).error;
}

TEST(ProtocolRequests, EveryRequestTheClientSendsPasses) {
    // Several rows leave out requestId or authType and must still pass, so neither may become a
    // required field. The clientVersion of 0 holds that zero is an allowed value there, unlike
    // entryCount, where zero is refused.
    const char* requests[] = {
        R"({"@class":".DeviceAuthenticationRequest","deviceId":"d1","deviceOS":"LINUX","requestId":"1"})",
        R"({"@class":".FacebookConnectRequest","accessToken":"t","requestId":"1"})",
        R"({"@class":".LogEventRequest","eventKey":"getPlayerAllData","authType":"NONE","requestId":"1"})",
        R"({"@class":".LogEventRequest","eventKey":"updatePlayerAllData","authType":"NONE","profileInfo":"{}","timeInfo":"{}","gameInfo":"{}"})",
        R"({"@class":".LogEventRequest","eventKey":"updatePlayerLevelData","levelDataList":["{}"]})",
        R"({"@class":".LogEventRequest","eventKey":"postLevelScore","map":2,"level":3,"score":1200})",
        R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":13})",
        R"({"@class":".LogEventRequest","eventKey":"checkGameMapVersion","clientVersion":0})",
        R"({"@class":".LogEventRequest","eventKey":"updateGameLevel","levelData":"{}"})",
        R"({"@class":".LogEventRequest","eventKey":"updateGameMap","mapData":"{}"})",
        R"({"@class":".LeaderboardDataRequest","entryCount":20,"social":false,"leaderboardShortCode":"levelScoreLeaderboard.level.7.map.2"})",
        R"({"@class":".PushRegistrationRequest","deviceOS":"LINUX","pushId":"p"})",
    };
    for (const char* request : requests) EXPECT_TRUE(errorOf(request).is_null()) << request;
}

TEST(ProtocolRequests, BadShapesAreNamed) {
    // An expected error is an object with the offending field as key and the reason as value. A
    // null error marks a frame that must already fail in the parser.
    struct Case {
        const char* frame;
        const char* error;
    };
    const Case cases[] = {
        {R"({"requestId":"1"})", R"({"@class":"UNKNOWN"})"},
        {R"({"@class":7})", R"({"@class":"UNKNOWN"})"},
        {R"({"@class":".NoSuchRequest"})", R"({"@class":"UNKNOWN"})"},
        {R"({"@class":".LogEventRequest"})", R"({"eventKey":"REQUIRED"})"},
        {R"({"@class":".LogEventRequest","eventKey":["x"]})", R"({"eventKey":"WRONG_TYPE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"dropTables"})", R"({"eventKey":"UNKNOWN"})"},
        {R"({"@class":".DeviceAuthenticationRequest","deviceOS":"LINUX"})", R"({"deviceId":"REQUIRED"})"},
        {R"({"@class":".DeviceAuthenticationRequest","deviceId":null,"deviceOS":"LINUX"})", R"({"deviceId":"REQUIRED"})"},
        {R"({"@class":".DeviceAuthenticationRequest","deviceId":"","deviceOS":"LINUX"})", R"({"deviceId":"REQUIRED"})"},
        {R"({"@class":".DeviceAuthenticationRequest","deviceId":12,"deviceOS":"LINUX"})", R"({"deviceId":"WRONG_TYPE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":"13"})", R"({"amount":"WRONG_TYPE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":13.0})", R"({"amount":"WRONG_TYPE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":true})", R"({"amount":"WRONG_TYPE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":-1})", R"({"amount":"OUT_OF_RANGE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":2147483648})", R"({"amount":"OUT_OF_RANGE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":18446744073709551615})", R"({"amount":"OUT_OF_RANGE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerGem","amount":1e400})", nullptr},
        {R"({"@class":".LogEventRequest","eventKey":"postLevelScore","map":1,"level":2})", R"({"score":"REQUIRED"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerLevelData","levelDataList":[]})", R"({"levelDataList":"REQUIRED"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerLevelData","levelDataList":"{}"})", R"({"levelDataList":"WRONG_TYPE"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerLevelData","levelDataList":[{}]})", R"({"levelDataList":"WRONG_TYPE"})"},
        {R"({"@class":".LeaderboardDataRequest","entryCount":0,"social":false,"leaderboardShortCode":"x"})", R"({"entryCount":"OUT_OF_RANGE"})"},
        {R"({"@class":".LeaderboardDataRequest","entryCount":20,"social":"no","leaderboardShortCode":"x"})", R"({"social":"WRONG_TYPE"})"},
        {R"({"@class":".DeviceAuthenticationRequest","deviceId":"a\u0000x","deviceOS":"LINUX"})", R"({"deviceId":"NOT_TEXT"})"},
        {R"({"@class":".PushRegistrationRequest","deviceOS":"\u0000","pushId":"p"})", R"({"deviceOS":"NOT_TEXT"})"},
        {R"({"@class":".LogEventRequest","eventKey":"updatePlayerLevelData","levelDataList":["{}\u0000"]})", R"({"levelDataList":"NOT_TEXT"})"},
    };
    for (const Case& c : cases) {
        protocol::ParseFault fault;
        const nlohmann::json frame = protocol::parseBounded(c.frame, fault);
        if (!c.error) {
            // Beyond what a double holds: not JSON this parser accepts.
            EXPECT_EQ(fault, protocol::ParseFault::NotJson) << c.frame;
            continue;
        }
        // The whole object is compared, so a second reported field would fail the row just as a
        // wrong reason would.
        EXPECT_EQ(protocol::checkRequest(frame).error, nlohmann::json::parse(c.error)) << c.frame;
    }
}

TEST(ProtocolText, OnlyUtf8WithoutNulIsText) {
    struct Case {
        std::string bytes;
        bool utf8;
    };
    // The literal with ş is split before the "e" because a hex escape takes every hex digit that
    // follows, and would otherwise read \x9Fe as one character. No row holds a NUL, since building
    // a string from a plain literal stops at the first one.
    const Case cases[] = {
        {"", true},
        {"Ay\xC5\x9F" "e", true},                      // ş
        {"\xE2\x82\xAC", true},                       // €
        {"\xF0\x9F\x8D\x8E", true},                   // a four-byte pear
        {"\xEF\xBF\xBD", true},                       // U+FFFD itself
        {"\xFF\xFE", false},                           // never in UTF-8
        {"\xC0\xAF", false},                           // an overlong '/'
        {"\xE0\x80\xAF", false},                       // an overlong '/' in three bytes
        {"\xED\xA0\x80", false},                       // a surrogate
        {"\xF4\x90\x80\x80", false},                   // above U+10FFFF
        {"\xC5", false},                               // cut short
        {"\xE2\x82", false},
        {"\x80", false},                               // a continuation alone
    };
    for (const Case& c : cases) {
        EXPECT_EQ(protocol::isUtf8(c.bytes), c.utf8) << c.bytes;
        // Without a NUL in the bytes, both functions must agree; the checks after the loop show
        // where they part.
        EXPECT_EQ(protocol::isText(c.bytes), c.utf8) << c.bytes;
    }
    // The explicit length of 3 keeps the NUL and the "b" after it in the string. A NUL is valid
    // UTF-8, yet it is not text.
    EXPECT_TRUE(protocol::isUtf8(std::string("a\0b", 3)));
    EXPECT_FALSE(protocol::isText(std::string("a\0b", 3)));
    // The search must go down through arrays and objects alike, and must cover object keys as well
    // as values, as the next check shows.
    EXPECT_FALSE(protocol::holdsOnlyText(nlohmann::json::parse(R"({"a": [1, {"b": "x\u0000"}]})")));
    EXPECT_FALSE(protocol::holdsOnlyText(nlohmann::json::parse(R"({"a\u0000": 1})")));
    EXPECT_TRUE(protocol::holdsOnlyText(nlohmann::json::parse(R"({"a": [1, {"b": "Ay\u015fe"}]})")));
}

TEST(ProtocolText, WritingJsonNeverThrows) {
    const nlohmann::json bad = {{"name", "Ay\xFF\xFE"}};
    // Shows that the library's default dump rejects these bytes, so the next check proves that
    // writeJson handles them differently.
    EXPECT_THROW(bad.dump(), nlohmann::json::type_error);
    // Each invalid byte is replaced by its own U+FFFD, written EF BF BD: two bad bytes give two
    // replacements, and the valid "Ay" before them stays.
    EXPECT_EQ(protocol::writeJson(bad), "{\"name\":\"Ay\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST(ProtocolRequests, EveryRequestHasItsRuleInTheOrderOfTheEnumeration) {
    const auto& rules = protocol::requestRules();
    // The size is asserted first, so a missing or surplus rule stops the test before positions are
    // compared.
    ASSERT_EQ(rules.size(), protocol::kRequestCount);
    // The rule at position i must belong to the request whose enumeration value is i. Inserting a
    // request in the middle of the enumeration therefore means inserting its rule at the same
    // place.
    for (std::size_t i = 0; i < rules.size(); ++i) EXPECT_EQ(rules[i].request, static_cast<protocol::Request>(i)) << i;
}

TEST(ProtocolRequests, LongStringsAndListsAreRefused) {
    // One character repeated 129 times is ordinary text of the right type, so length is the only
    // thing wrong with this deviceId.
    const std::string longId(129, 'd');
    EXPECT_EQ(errorOf(R"({"@class":".DeviceAuthenticationRequest","deviceOS":"","deviceId":")" + longId + "\"}"),
              nlohmann::json::parse(R"({"deviceId":"TOO_LONG"})"));
    std::string list = "[";
    // Builds 101 entries that are each acceptable, with a comma before all but the first, so only
    // the count can be refused. A list with too many entries is OUT_OF_RANGE, while TOO_LONG is
    // the reason given for the string above.
    for (int i = 0; i < 101; ++i) list += std::string(i ? "," : "") + "\"{}\"";
    list += "]";
    EXPECT_EQ(errorOf(R"({"@class":".LogEventRequest","eventKey":"updatePlayerLevelData","levelDataList":)" + list + "}"),
              nlohmann::json::parse(R"({"levelDataList":"OUT_OF_RANGE"})"));
}

TEST(ProtocolJson, NestingIsBoundedAtTheProtocolDepth) {
    // Gives balanced arrays, so nested(2) is "[[]]" and depth is the only reason such text can be
    // refused.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // One variable serves all the calls, so each call has to overwrite the fault left by the one
    // before, including with None on success.
    protocol::ParseFault fault;
    EXPECT_TRUE(protocol::parseBounded(nested(protocol::kMaxJsonDepth), fault).is_array());
    EXPECT_EQ(fault, protocol::ParseFault::None);
    EXPECT_TRUE(protocol::parseBounded(nested(protocol::kMaxJsonDepth + 1), fault).is_discarded());
    EXPECT_EQ(fault, protocol::ParseFault::TooDeep);
    // Deep far beyond any stack: refused as soon as the limit is passed, not after building it.
    EXPECT_TRUE(protocol::parseBounded(std::string(1000000, '['), fault).is_discarded());
    EXPECT_EQ(fault, protocol::ParseFault::TooDeep);
    // Text cut off early is discarded like text nested too deeply; only the fault tells the two
    // apart.
    EXPECT_TRUE(protocol::parseBounded("{\"a\":", fault).is_discarded());
    EXPECT_EQ(fault, protocol::ParseFault::NotJson);
}

TEST(ProtocolIds, RequestIdsAndLeaderboardCodes) {
    EXPECT_EQ(protocol::requestIdOf({{"requestId", "a-1"}}), "a-1");
    // An id that is not a string, or is one character over the limit, reads as empty instead of
    // raising an error.
    EXPECT_EQ(protocol::requestIdOf({{"requestId", 1}}), "");
    EXPECT_EQ(protocol::requestIdOf({{"requestId", std::string(protocol::kMaxRequestIdLength + 1, 'x')}}), "");

    // The map is the first argument but the last number in the code: map 2 and level 7 give
    // "level.7.map.2". The parser hands them back in argument order, map before level.
    EXPECT_EQ(protocol::leaderboardShortCode(2, 7), "levelScoreLeaderboard.level.7.map.2");
    int map = 0, level = 0;
    ASSERT_TRUE(protocol::parseLeaderboardShortCode("levelScoreLeaderboard.level.7.map.2", map, level));
    EXPECT_EQ(map, 2);
    EXPECT_EQ(level, 7);
    // Only the exact spelling is accepted: no missing number, leading zero, sign, trailing
    // character or other prefix. 99999999999 does not fit a 32-bit int and must be refused rather
    // than wrapped to some other level.
    for (const char* bad : {"levelScoreLeaderboard.level.7.map.", "levelScoreLeaderboard.level..map.2",
                            "levelScoreLeaderboard.level.07.map.2", "levelScoreLeaderboard.level.7.map.2x",
                            "levelScoreLeaderboard.level.-7.map.2", "levelScoreLeaderboard.level.99999999999.map.2",
                            "otherBoard.level.7.map.2"})
        EXPECT_FALSE(protocol::parseLeaderboardShortCode(bad, map, level)) << bad;
}

TEST(ProtocolHandshake, ShapesReadBack) {
    // The nonce must come out of the challenge message exactly as it was put in.
    EXPECT_EQ(protocol::handshake::nonceOf(protocol::handshake::challenge("bm9uY2U=")), "bm9uY2U=");
    EXPECT_TRUE(protocol::handshake::isAccepted(protocol::handshake::accepted()));
    const nlohmann::json refused = protocol::handshake::refused("BAD_HMAC");
    EXPECT_FALSE(protocol::handshake::isAccepted(refused));
    // A refused handshake uses the same error shape as a refused request, with "handshake" in
    // place of the field name.
    EXPECT_EQ(refused["error"], nlohmann::json::parse(R"({"handshake":"BAD_HMAC"})"));
}

}  // namespace
