#include "sdk/backend/WireNames.h"

#include "protocol/Messages.h"

namespace sdk::backend {

const char* const kClass = protocol::kClass;
const char* const kRequestId = protocol::kRequestId;
const char* const kEventKey = protocol::kEventKey;
const char* const kError = protocol::kError;
const char* const kScriptData = protocol::kScriptData;
const char* const kDeviceAuthenticationRequest = protocol::kDeviceAuthenticationRequest;
const char* const kFacebookConnectRequest = protocol::kFacebookConnectRequest;
const char* const kLogEventRequest = protocol::kLogEventRequest;
const char* const kLeaderboardDataRequest = protocol::kLeaderboardDataRequest;
const char* const kPushRegistrationRequest = protocol::kPushRegistrationRequest;
const char* const kSessionTerminatedMessage = protocol::kSessionTerminatedMessage;
const char* const kScriptMessage = protocol::kScriptMessage;
namespace event {
const char* const kGetPlayerAllData = protocol::event::kGetPlayerAllData;
const char* const kUpdatePlayerAllData = protocol::event::kUpdatePlayerAllData;
const char* const kUpdatePlayerLevelData = protocol::event::kUpdatePlayerLevelData;
const char* const kPostLevelScore = protocol::event::kPostLevelScore;
const char* const kUpdatePlayerGem = protocol::event::kUpdatePlayerGem;
const char* const kCheckGameMapVersion = protocol::event::kCheckGameMapVersion;
const char* const kUpdateGameLevel = protocol::event::kUpdateGameLevel;
const char* const kUpdateGameMap = protocol::event::kUpdateGameMap;
}  // namespace event

namespace field {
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
const char* const kPushId = protocol::field::kPushId;
}  // namespace field

const char* const kLeaderboardPrefix = protocol::kLeaderboardPrefix;
const char* const kLeaderboardMapPart = protocol::kLeaderboardMapPart;
}  // namespace sdk::backend
