#pragma once
// Error shapes. An answer that failed carries a non-null "error" object whose member names what
// failed and whose value says how, for example {"error": {"eventKey": "UNKNOWN"}} or
// {"error": {"amount": "WRONG_TYPE"}}. Content that breaks the game's rules adds a "detail" text
// a person can read: {"error": {"levelData": "INVALID", "detail": "no mission"}}.
#include <string>

#include <nlohmann/json.hpp>

namespace protocol {

// Members of an error object other than field names.
namespace errorkey {
inline constexpr const char* kHandshake = "handshake";        // the handshake failed or is missing
inline constexpr const char* kMessage = "message";            // the frame itself
inline constexpr const char* kAuthentication = "authentication";
inline constexpr const char* kAuthorisation = "authorisation";
inline constexpr const char* kRate = "rate";
inline constexpr const char* kServer = "server";
inline constexpr const char* kTimeout = "timeout";            // made by the client: no answer in time
inline constexpr const char* kDetail = "detail";
inline constexpr const char* kResult = "result";              // a reported result that does not replay
inline constexpr const char* kGift = "gift";                  // a life asked for or accepted
}  // namespace errorkey

// Error values.
namespace errorcode {
// handshake
inline constexpr const char* kBadKey = "BAD_KEY";
inline constexpr const char* kBadHmac = "BAD_HMAC";
inline constexpr const char* kRequired = "REQUIRED";         // also: a request field is missing
inline constexpr const char* kTimeout = "TIMEOUT";
inline constexpr const char* kAlreadyDone = "ALREADY_DONE";
// the frame
inline constexpr const char* kNotJson = "NOT_JSON";
inline constexpr const char* kTooDeep = "TOO_DEEP";
inline constexpr const char* kNotAnObject = "NOT_AN_OBJECT";
inline constexpr const char* kTooLarge = "TOO_LARGE";
// classes, event keys and fields
inline constexpr const char* kUnknown = "UNKNOWN";
inline constexpr const char* kWrongType = "WRONG_TYPE";
inline constexpr const char* kOutOfRange = "OUT_OF_RANGE";
inline constexpr const char* kTooLong = "TOO_LONG";
inline constexpr const char* kNotText = "NOT_TEXT";          // not UTF-8, or holds a NUL character
inline constexpr const char* kInvalid = "INVALID";            // with a "detail"
inline constexpr const char* kNotSupported = "NOT_SUPPORTED";
inline constexpr const char* kReused = "REUSED";              // a requestId already used for another request
// who may do what
inline constexpr const char* kNotSignedIn = "NOT_SIGNED_IN";
inline constexpr const char* kNotAnAuthor = "NOT_AN_AUTHOR";
inline constexpr const char* kNotVerified = "NOT_VERIFIED";
// reported results, their seeds and levels
inline constexpr const char* kImpossible = "IMPOSSIBLE";      // an input the attempt could not take, with a "detail"
inline constexpr const char* kNotFinished = "NOT_FINISHED";    // the attempt had not ended at its end
inline constexpr const char* kScoreMismatch = "SCORE_MISMATCH";  // replayed, it scores otherwise ("detail")
inline constexpr const char* kNotOpen = "NOT_OPEN";            // a level the player has not opened
inline constexpr const char* kUsed = "USED";                  // a seed already reported
inline constexpr const char* kNotYours = "NOT_YOURS";          // a seed issued to another player
inline constexpr const char* kOtherLevel = "OTHER_LEVEL";      // a seed issued for another level or day
inline constexpr const char* kMismatch = "MISMATCH";           // a content version other than the seed's
inline constexpr const char* kNotRanked = "NOT_RANKED";        // a replay of a row outside the Top 20
// lives between friends
inline constexpr const char* kSelf = "SELF";                  // a life sent to oneself
inline constexpr const char* kNotFriend = "NOT_FRIEND";        // to a player who is no friend (or hides)
inline constexpr const char* kAlreadySent = "ALREADY_SENT";    // a second life to the friend today
inline constexpr const char* kAlreadyAsked = "ALREADY_ASKED";  // a second ask today
inline constexpr const char* kFull = "FULL";                  // lives at their maximum: the gift waits
inline constexpr const char* kNotLinked = "NOT_LINKED";        // no social account to unlink
// limits and the server
inline constexpr const char* kTooManyRequests = "TOO_MANY_REQUESTS";
inline constexpr const char* kTooManyNewPlayers = "TOO_MANY_NEW_PLAYERS";  // from one network address
inline constexpr const char* kUnavailable = "UNAVAILABLE";
inline constexpr const char* kBusy = "BUSY";                  // the verification queue is full: try again later
// made by the client
inline constexpr const char* kNoAnswer = "NO_ANSWER";
}  // namespace errorcode

// {key: code}, and with a detail {key: code, "detail": detail}.
nlohmann::json makeError(const std::string& key, const std::string& code, const std::string& detail = "");

// Whether a frame is an answer that failed: its "error" is present and not null.
bool hasError(const nlohmann::json& frame);

}  // namespace protocol
