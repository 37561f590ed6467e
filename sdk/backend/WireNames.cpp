/*
 * Defines the names declared in WireNames.h by pointing each at the protocol constant of the same
 * name; pointers are copied, not text, and nothing is spelled out here. Including the header is
 * essential: a const at namespace scope has internal linkage unless an extern declaration came
 * first, so without it other source files could not link to these. A new name therefore needs a
 * line in both files.
 */
#include "sdk/backend/WireNames.h"

#include "protocol/Errors.h"
#include "protocol/Messages.h"

namespace sdk::backend {

// These are plain C strings. They work directly as JSON keys, but == between two of them compares
// addresses, so one side of a text comparison must be a std::string.
const char* const kClass = protocol::kClass;
const char* const kRequestId = protocol::kRequestId;
const char* const kEventKey = protocol::kEventKey;
const char* const kError = protocol::kError;
const char* const kScriptData = protocol::kScriptData;
// Request types are matched against Request::getType(), as ScriptedConnection::sentOf() does.
const char* const kDeviceAuthenticationRequest = protocol::kDeviceAuthenticationRequest;
const char* const kFacebookConnectRequest = protocol::kFacebookConnectRequest;
const char* const kLogEventRequest = protocol::kLogEventRequest;
const char* const kLeaderboardDataRequest = protocol::kLeaderboardDataRequest;
const char* const kPushRegistrationRequest = protocol::kPushRegistrationRequest;
// A pushed message carries its type as the value under kClass, not as a key:
// ScriptedConnection::terminateSession() builds an object with the single member kClass:
// kSessionTerminatedMessage.
const char* const kSessionTerminatedMessage = protocol::kSessionTerminatedMessage;
const char* const kScriptMessage = protocol::kScriptMessage;
namespace event {
// Event keys are values too, found under kEventKey in a request's fields. To pick out one event,
// both the type and the key are needed, for example sentOf(kLogEventRequest, event::kGetInbox).
const char* const kGetPlayerAllData = protocol::event::kGetPlayerAllData;
const char* const kUpdatePlayerAllData = protocol::event::kUpdatePlayerAllData;
const char* const kUpdatePlayerLevelData = protocol::event::kUpdatePlayerLevelData;
const char* const kPostLevelScore = protocol::event::kPostLevelScore;
const char* const kUpdatePlayerGem = protocol::event::kUpdatePlayerGem;
const char* const kCheckGameMapVersion = protocol::event::kCheckGameMapVersion;
const char* const kUpdateGameLevel = protocol::event::kUpdateGameLevel;
const char* const kUpdateGameMap = protocol::event::kUpdateGameMap;
const char* const kGetLevelSeed = protocol::event::kGetLevelSeed;
const char* const kGetDailyChallenge = protocol::event::kGetDailyChallenge;
const char* const kStartDailyChallenge = protocol::event::kStartDailyChallenge;
const char* const kGetReplay = protocol::event::kGetReplay;
const char* const kGetFriends = protocol::event::kGetFriends;
const char* const kSendLife = protocol::event::kSendLife;
const char* const kAskLives = protocol::event::kAskLives;
const char* const kGetInbox = protocol::event::kGetInbox;
const char* const kAcceptGift = protocol::event::kAcceptGift;
const char* const kSetFriendsHidden = protocol::event::kSetFriendsHidden;
}  // namespace event

namespace field {
// The order here differs from the header's: kDisplayName to kLives stand before kPushId here but
// after kRankedPlayed there. Look a name up by its spelling, not its position. A name declared but
// not defined here compiles, and fails at link time once something uses it.
const char* const kDeviceId = protocol::field::kDeviceId;
const char* const kDeviceOS = protocol::field::kDeviceOS;
const char* const kAccessToken = protocol::field::kAccessToken;
const char* const kUserId = protocol::field::kUserId;
const char* const kAuthType = protocol::field::kAuthType;
const char* const kProfileInfo = protocol::field::kProfileInfo;
const char* const kTimeInfo = protocol::field::kTimeInfo;
const char* const kGameInfo = protocol::field::kGameInfo;
const char* const kLevelDataList = protocol::field::kLevelDataList;
const char* const kLevelId = protocol::field::kLevelId;
const char* const kMapId = protocol::field::kMapId;
const char* const kMap = protocol::field::kMap;
const char* const kLevel = protocol::field::kLevel;
const char* const kScore = protocol::field::kScore;
const char* const kAmount = protocol::field::kAmount;
const char* const kClientVersion = protocol::field::kClientVersion;
const char* const kMapList = protocol::field::kMapList;
const char* const kLevelData = protocol::field::kLevelData;
const char* const kMapData = protocol::field::kMapData;
const char* const kEntryCount = protocol::field::kEntryCount;
const char* const kSocial = protocol::field::kSocial;
const char* const kLeaderboardShortCode = protocol::field::kLeaderboardShortCode;
const char* const kData = protocol::field::kData;
const char* const kRank = protocol::field::kRank;
const char* const kUserName = protocol::field::kUserName;
const char* const kPlayerEntry = protocol::field::kPlayerEntry;
const char* const kDisplayName = protocol::field::kDisplayName;
const char* const kFriends = protocol::field::kFriends;
const char* const kHidden = protocol::field::kHidden;
const char* const kInbox = protocol::field::kInbox;
const char* const kInboxCount = protocol::field::kInboxCount;
const char* const kGiftId = protocol::field::kGiftId;
const char* const kKind = protocol::field::kKind;
const char* const kLives = protocol::field::kLives;
const char* const kPushId = protocol::field::kPushId;
const char* const kStars = protocol::field::kStars;
const char* const kVersion = protocol::field::kVersion;
const char* const kContentVersion = protocol::field::kContentVersion;
const char* const kAttempt = protocol::field::kAttempt;
const char* const kDaily = protocol::field::kDaily;
const char* const kSeed = protocol::field::kSeed;
const char* const kExpiresMs = protocol::field::kExpiresMs;
const char* const kVerified = protocol::field::kVerified;
const char* const kRanked = protocol::field::kRanked;
const char* const kUnranked = protocol::field::kUnranked;
const char* const kWon = protocol::field::kWon;
const char* const kDay = protocol::field::kDay;
const char* const kRankedPlayed = protocol::field::kRankedPlayed;
}  // namespace field

namespace error {
// The one group whose namespace is called differently on the two sides: error here, errorkey in
// protocol.
const char* const kServer = protocol::errorkey::kServer;
const char* const kRate = protocol::errorkey::kRate;
const char* const kTimeout = protocol::errorkey::kTimeout;
const char* const kAuthentication = protocol::errorkey::kAuthentication;
const char* const kMessage = protocol::errorkey::kMessage;
}  // namespace error

// For level 3 on map 1 the name is std::string(kLeaderboardPrefix) + "3" + kLeaderboardMapPart +
// "1". The first operand has to be a std::string, since two pointers cannot be added. The parts
// are joined with nothing in between, so any separator has to be inside the constants.
const char* const kLeaderboardPrefix = protocol::kLeaderboardPrefix;
const char* const kLeaderboardMapPart = protocol::kLeaderboardMapPart;
const char* const kDailyLeaderboardPrefix = protocol::kDailyLeaderboardPrefix;
}  // namespace sdk::backend
