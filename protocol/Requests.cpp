/*
 * Judges request frames against one table that ties each class and event key to an answer class
 * and field rules. checkRequest picks the row, fieldsFault walks that row's fields and stops at
 * the first fault, and the caller gets either the row or an error object. The table is built on
 * first use and kept, so pointers to its rows stay valid. The remaining functions write and parse
 * leaderboard codes, with a single accepted spelling for each board.
 */
#include "protocol/Requests.h"

#include <limits>

#include "protocol/Errors.h"
#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "protocol/Text.h"

namespace protocol {
namespace {

constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
// Bounded by the frame: these strings hold JSON whose size only the frame limit caps.
constexpr std::int64_t kFrameBound = std::numeric_limits<std::int64_t>::max();

// Both bounds count bytes, not characters, because fieldFault compares them with the string's
// size. A minimum of 0 lets an empty string pass, yet a required field must still be present.
FieldRule text(const char* name, std::int64_t minBytes, std::int64_t maxBytes, bool required = true) {
    return {name, FieldType::String, required, minBytes, maxBytes};
}
FieldRule integer(const char* name, std::int64_t min, std::int64_t max) {
    return {name, FieldType::Integer, true, min, max};
}

// Lookups take the first row that matches, so a pair of class and event key must appear once, and
// rows sharing a class must share an answer class, since answerClassOf looks no further than the
// first. Classes without event keys hold "" there, which is what checkRequest compares for them.
// The order of a row's fields decides which of several faults is reported.
std::vector<RequestRule> buildRules() {
    const FieldRule authType = text(field::kAuthType, 0, 32, false);
    return {
        {Request::DeviceAuthentication, kDeviceAuthenticationRequest, "", kAuthenticationResponse, false, false,
         {text(field::kDeviceId, 1, 128), text(field::kDeviceOS, 0, 32)}},
        {Request::FacebookConnect, kFacebookConnectRequest, "", kAuthenticationResponse, false, false,
         {text(field::kAccessToken, 1, 4096)}},
        {Request::GetPlayerAllData, kLogEventRequest, event::kGetPlayerAllData, kLogEventResponse, true, false,
         {authType}},
        {Request::UpdatePlayerAllData, kLogEventRequest, event::kUpdatePlayerAllData, kLogEventResponse, true, false,
         {authType, text(field::kProfileInfo, 2, kFrameBound), text(field::kTimeInfo, 2, kFrameBound),
          text(field::kGameInfo, 2, kFrameBound)}},
        {Request::UpdatePlayerLevelData, kLogEventRequest, event::kUpdatePlayerLevelData, kLogEventResponse, true,
         false, {{field::kLevelDataList, FieldType::StringList, true, 1, 100, 4096}}},
        // The second form adds the attempt (Limits.h bounds it) and the content version it was
        // played on; the first form's three fields alone still get an answer (README.md).
        {Request::PostLevelScore, kLogEventRequest, event::kPostLevelScore, kLogEventResponse, true, false,
         {integer(field::kMap, 0, kInt32Max), integer(field::kLevel, 0, kInt32Max),
          integer(field::kScore, 0, kInt32Max),
          {field::kContentVersion, FieldType::Integer, false, 0, std::numeric_limits<std::int64_t>::max()},
          text(field::kAttempt, 2, static_cast<std::int64_t>(kMaxAttemptBytes), false),
          text(field::kDaily, 10, 10, false)}},
        {Request::UpdatePlayerGem, kLogEventRequest, event::kUpdatePlayerGem, kLogEventResponse, true, false,
         {integer(field::kAmount, 0, kInt32Max)}},
        {Request::CheckGameMapVersion, kLogEventRequest, event::kCheckGameMapVersion, kLogEventResponse, true, false,
         {integer(field::kClientVersion, 0, std::numeric_limits<std::int64_t>::max())}},
        {Request::UpdateGameLevel, kLogEventRequest, event::kUpdateGameLevel, kLogEventResponse, true, true,
         {text(field::kLevelData, 2, kFrameBound)}},
        {Request::UpdateGameMap, kLogEventRequest, event::kUpdateGameMap, kLogEventResponse, true, true,
         {text(field::kMapData, 2, kFrameBound)}},
        {Request::LeaderboardData, kLeaderboardDataRequest, "", kLeaderboardDataResponse, true, false,
         {integer(field::kEntryCount, 1, 100), {field::kSocial, FieldType::Boolean, true, 0, 0},
          text(field::kLeaderboardShortCode, 1, 128)}},
        {Request::PushRegistration, kPushRegistrationRequest, "", kPushRegistrationResponse, true, false,
         {text(field::kDeviceOS, 0, 32), text(field::kPushId, 1, 4096)}},
        {Request::GetLevelSeed, kLogEventRequest, event::kGetLevelSeed, kLogEventResponse, true, false,
         {integer(field::kMap, 0, kInt32Max), integer(field::kLevel, 0, kInt32Max)}},
        {Request::GetDailyChallenge, kLogEventRequest, event::kGetDailyChallenge, kLogEventResponse, true, false, {}},
        {Request::StartDailyChallenge, kLogEventRequest, event::kStartDailyChallenge, kLogEventResponse, true, false,
         {}},
        {Request::GetReplay, kLogEventRequest, event::kGetReplay, kLogEventResponse, true, false,
         {text(field::kLeaderboardShortCode, 1, 128), text(field::kUserId, 1, 64)}},
        // playing with friends
        {Request::GetFriends, kLogEventRequest, event::kGetFriends, kLogEventResponse, true, false, {}},
        {Request::SendLife, kLogEventRequest, event::kSendLife, kLogEventResponse, true, false,
         {text(field::kUserId, 1, 64)}},
        {Request::AskLives, kLogEventRequest, event::kAskLives, kLogEventResponse, true, false, {}},
        {Request::GetInbox, kLogEventRequest, event::kGetInbox, kLogEventResponse, true, false, {}},
        {Request::AcceptGift, kLogEventRequest, event::kAcceptGift, kLogEventResponse, true, false,
         {text(field::kGiftId, 1, 160), {field::kLives, FieldType::Integer, false, 0, kInt32Max}}},
        {Request::SetFriendsHidden, kLogEventRequest, event::kSetFriendsHidden, kLogEventResponse, true, false,
         {{field::kHidden, FieldType::Boolean, true, 0, 0}}},
        {Request::UnlinkSocialAccount, kLogEventRequest, event::kUnlinkSocialAccount, kLogEventResponse, true, false,
         {}},
    };
}

// Expects an integer value, which fieldFault has checked. Unsigned values are compared as
// unsigned, and the tests on the signs of max and min come first so that a negative bound is never
// cast: a min of -5 would turn into 18446744073709551611 and refuse a value of 3.
bool inRange(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return max >= 0 && v <= static_cast<std::uint64_t>(max) && (min <= 0 || v >= static_cast<std::uint64_t>(min));
    }
    const auto v = value.get<std::int64_t>();
    return v >= min && v <= max;
}

// "" when the count is in [min, max]; REQUIRED below, tooMany above.
const char* countFault(std::size_t count, std::int64_t min, std::int64_t max, const char* tooMany) {
    // With bounds 1 and 128, a count of 0 gives REQUIRED, the same code as a missing field, and
    // 129 gives tooMany. A max of kFrameBound cannot be exceeded by n, so such a field has no
    // upper limit here.
    const auto n = static_cast<std::int64_t>(count);
    if (n < min) return errorcode::kRequired;
    return n > max ? tooMany : "";
}

// "" when the field is as its rule asks, otherwise the error code.
const char* fieldFault(const FieldRule& rule, const nlohmann::json& value) {
    switch (rule.type) {
    case FieldType::String:
        // The type test has to come first: get_ref throws when the value is not a string.
        if (!value.is_string()) return errorcode::kWrongType;
        if (!isText(value.get_ref<const std::string&>())) return errorcode::kNotText;
        return countFault(value.get_ref<const std::string&>().size(), rule.min, rule.max, errorcode::kTooLong);
    case FieldType::Integer:
        // A number written with a fraction, such as 3.0, is stored as floating point and is
        // refused here as the wrong type.
        if (!value.is_number_integer()) return errorcode::kWrongType;
        return inRange(value, rule.min, rule.max) ? "" : errorcode::kOutOfRange;
    case FieldType::Boolean:
        return value.is_boolean() ? "" : errorcode::kWrongType;
    case FieldType::StringList:
        if (!value.is_array()) return errorcode::kWrongType;
        // Elements are judged before the count, so a list that is too long and also holds a number
        // is reported as WRONG_TYPE. An empty list skips the loop and gets REQUIRED from
        // countFault when the rule's min is 1.
        for (const auto& element : value) {
            if (!element.is_string()) return errorcode::kWrongType;
            if (!isText(element.get_ref<const std::string&>())) return errorcode::kNotText;
            if (element.get_ref<const std::string&>().size() > rule.maxElementBytes) return errorcode::kTooLong;
        }
        return countFault(value.size(), rule.min, rule.max, errorcode::kOutOfRange);
    }
    // The switch has no default, so a rule type without a case of its own ends here and its field
    // is refused whatever the value.
    return errorcode::kWrongType;
}

// Members of the frame that the rule does not name are ignored.
nlohmann::json fieldsFault(const RequestRule& rule, const nlohmann::json& frame) {
    for (const FieldRule& field : rule.fields) {
        const auto it = frame.find(field.name);
        // An explicit null is treated like an absent member: it is a fault for a required field
        // and skipped for an optional one.
        if (it == frame.end() || it->is_null()) {
            if (field.required) return makeError(field.name, errorcode::kRequired);
            continue;
        }
        const char* fault = fieldFault(field, *it);
        if (*fault) return makeError(field.name, fault);
    }
    // Converts to a JSON null, which checkRequest takes as the sign that the fields passed.
    return nullptr;
}

}  // namespace

// The static is initialised once, even with concurrent first calls, and is const, so its rows do
// not move while checkRequest hands out pointers to them.
const std::vector<RequestRule>& requestRules() {
    static const std::vector<RequestRule> rules = buildRules();
    return rules;
}

bool isRequestClass(const std::string& requestClass) {
    for (const RequestRule& rule : requestRules())
        if (requestClass == rule.requestClass) return true;
    return false;
}

// An unknown class falls back to the error response, so a frame that is refused still has a class
// to be answered with.
std::string answerClassOf(const std::string& requestClass) {
    for (const RequestRule& rule : requestRules())
        if (requestClass == rule.requestClass) return rule.answerClass;
    return kErrorResponse;
}

CheckedRequest checkRequest(const nlohmann::json& frame) {
    CheckedRequest checked;
    // On a frame that is not an object, find returns end(), so it is refused as an unknown class
    // too.
    const auto type = frame.find(kClass);
    if (type == frame.end() || !type->is_string() || !isRequestClass(type->get_ref<const std::string&>())) {
        checked.error = makeError(kClass, errorcode::kUnknown);
        return checked;
    }
    const std::string& requestClass = type->get_ref<const std::string&>();
    std::string eventKey;
    // For the other classes eventKey stays empty and matches their rows, and an "eventKey" member
    // in such a frame is not looked at.
    if (requestClass == kLogEventRequest) {
        const auto key = frame.find(kEventKey);
        if (key == frame.end() || key->is_null()) {
            checked.error = makeError(kEventKey, errorcode::kRequired);
            return checked;
        }
        if (!key->is_string()) {
            checked.error = makeError(kEventKey, errorcode::kWrongType);
            return checked;
        }
        eventKey = key->get<std::string>();
    }
    for (const RequestRule& rule : requestRules()) {
        if (requestClass != rule.requestClass || eventKey != rule.eventKey) continue;
        checked.error = fieldsFault(rule, frame);
        // The row is handed over only once the fields have passed, so a frame with a faulty field
        // yields just the error.
        if (checked.error.is_null()) checked.rule = &rule;
        return checked;
    }
    // Each class other than the log event has a row with an empty key, so what arrives here is a
    // log event whose key no row names.
    checked.error = makeError(kEventKey, errorcode::kUnknown);
    return checked;
}

std::string requestIdOf(const nlohmann::json& frame) {
    if (!frame.is_object()) return "";
    const auto it = frame.find(kRequestId);
    if (it == frame.end() || !it->is_string()) return "";
    const std::string& id = it->get_ref<const std::string&>();
    // An id of 64 bytes is kept; one of 65 gives "", just like a missing id, so the caller cannot
    // tell the two apart.
    return id.empty() || id.size() > kMaxRequestIdLength ? std::string() : id;
}

std::string leaderboardShortCode(int map, int level) {
    // The level comes before the map in the text, the reverse of the parameters: map 2, level 15
    // gives "levelScoreLeaderboard.level.15.map.2".
    return std::string(kLeaderboardPrefix) + std::to_string(level) + kLeaderboardMapPart + std::to_string(map);
}

namespace {
// A decimal number without sign or leading zeros that fits an int; advances pos past it.
bool readNumber(const std::string& text, std::size_t& pos, int& number) {
    const std::size_t start = pos;
    std::int64_t value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        // Checked after every digit, so value never exceeds 2147483647 before it is multiplied by
        // ten and the 64-bit sum cannot overflow, however long the run of digits.
        if (value > kInt32Max) return false;
        ++pos;
    }
    const std::size_t digits = pos - start;
    // "0" passes, while "07" and an empty run fail. On failure number is left alone, but pos may
    // already have moved.
    if (digits == 0 || (digits > 1 && text[start] == '0')) return false;
    number = static_cast<int>(value);
    return true;
}
}  // namespace

std::string dailyLeaderboardShortCode(const std::string& day) { return kDailyLeaderboardPrefix + day; }

bool parseDailyLeaderboardShortCode(const std::string& code, std::string& day) {
    const std::string prefix = kDailyLeaderboardPrefix;
    if (code.compare(0, prefix.size(), prefix) != 0) return false;
    // Written before it is checked: when the prefix matches but the date is bad, day holds the
    // refused text, so use it only after a true result.
    day = code.substr(prefix.size());
    return isDay(day);
}

bool isDay(const std::string& text) {
    // The length test comes first because the fixed positions below rely on ten characters.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // Once these positions are known to be digits, std::stoi has no reason to throw.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int year = std::stoi(text.substr(0, 4));
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    if (year < 2000 || month < 1 || month > 12 || day < 1) return false;
    static const int kDaysIn[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 2024-02-29 passes with 28 + 1 days; 2023-02-29 does not, nor does 2100-02-29, as 2100
    // divides by 100 but not by 400.
    return day <= kDaysIn[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool parseLeaderboardShortCode(const std::string& code, int& map, int& level) {
    const std::string prefix = kLeaderboardPrefix;
    const std::string mapPart = kLeaderboardMapPart;
    if (code.compare(0, prefix.size(), prefix) != 0) return false;
    std::size_t pos = prefix.size();
    // level is filled in before the map part is read, so it may have changed even when the result
    // is false.
    if (!readNumber(code, pos, level)) return false;
    if (code.compare(pos, mapPart.size(), mapPart) != 0) return false;
    pos += mapPart.size();
    // The whole code must be used up: with "x" after the map number, readNumber succeeds but pos
    // stops short of the end and the code is refused.
    return readNumber(code, pos, map) && pos == code.size();
}

}  // namespace protocol
