#pragma once
// Every request the server answers, with its fields: names, types and bounds. The server judges
// each request by this table before a handler sees it; the game's client sends its requests in
// exactly this shape. Fields not in the table are ignored.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace protocol {

// Every request there is. The server's table of handlers is indexed by it and holds one for
// each (server/service/Handlers.cpp checks that when it compiles).
enum class Request {
    DeviceAuthentication,
    FacebookConnect,
    GetPlayerAllData,
    UpdatePlayerAllData,
    UpdatePlayerLevelData,
    PostLevelScore,
    UpdatePlayerGem,
    CheckGameMapVersion,
    UpdateGameLevel,
    UpdateGameMap,
    LeaderboardData,
    PushRegistration,
    GetLevelSeed,
    GetDailyChallenge,
    StartDailyChallenge,
    GetReplay,
    GetFriends,
    SendLife,
    AskLives,
    GetInbox,
    AcceptGift,
    SetFriendsHidden,
    UnlinkSocialAccount,
};
inline constexpr std::size_t kRequestCount = static_cast<std::size_t>(Request::UnlinkSocialAccount) + 1;

// Every string, of any type below, must be text (protocol/Text.h: UTF-8 without a NUL), else
// {"<field>": "NOT_TEXT"}.
enum class FieldType {
    String,      // length in [min, max] bytes
    Integer,     // a JSON integer (not 3.0, not "3") in [min, max]
    Boolean,
    StringList,  // an array of [min, max] strings, each at most maxElementBytes long
};

struct FieldRule {
    const char* name;
    FieldType type;
    bool required;
    std::int64_t min;
    std::int64_t max;
    std::size_t maxElementBytes = 0;
};

struct RequestRule {
    Request request;
    const char* requestClass;
    const char* eventKey;  // "" for classes without one
    const char* answerClass;
    bool needsSignIn;      // refused with {"authentication": "NOT_SIGNED_IN"} before a sign-in
    bool isUpload;         // may use the larger upload frame size
    std::vector<FieldRule> fields;
};

// The whole table, one rule for each Request, in the order README.md lists it.
const std::vector<RequestRule>& requestRules();

// Whether some request has this "@class".
bool isRequestClass(const std::string& requestClass);
// The class of the answer to a request of this class (".ErrorResponse" for unknown classes).
std::string answerClassOf(const std::string& requestClass);

// A request judged against the table: the rule it follows, or the error object to answer with
// ({"@class": "UNKNOWN"}, {"eventKey": "UNKNOWN"}, {"amount": "WRONG_TYPE"}, ...).
struct CheckedRequest {
    const RequestRule* rule = nullptr;
    nlohmann::json error;  // null when rule is set
};
CheckedRequest checkRequest(const nlohmann::json& frame);

// The "requestId" of a frame when it is a well-formed one (a string of 1 to
// kMaxRequestIdLength bytes), otherwise "".
std::string requestIdOf(const nlohmann::json& frame);

// The leaderboard of a level, and back: false when the code names no level's leaderboard.
std::string leaderboardShortCode(int map, int level);
bool parseLeaderboardShortCode(const std::string& code, int& map, int& level);
// The daily challenge's leaderboard of a day ("YYYY-MM-DD"), and back: false when the code names
// no well-formed day's board.
std::string dailyLeaderboardShortCode(const std::string& day);
bool parseDailyLeaderboardShortCode(const std::string& code, std::string& day);
// Whether the text is a day of the calendar written YYYY-MM-DD (years 2000 to 9999).
bool isDay(const std::string& text);

}  // namespace protocol
