#pragma once
// The wire's vocabulary as the game sees it: message classes, event keys and field names. The
// spelling of each lives once, in protocol/Messages.h, which the server speaks too; WireNames.cpp
// takes every value from there, so the game, which may not see protocol/, cannot drift from it.
// Only what the game sends or reads is listed.
namespace sdk::backend {

// Members every frame may carry.
extern const char* const kClass;
extern const char* const kRequestId;
extern const char* const kEventKey;
extern const char* const kError;
extern const char* const kScriptData;

// Request types.
extern const char* const kDeviceAuthenticationRequest;
extern const char* const kFacebookConnectRequest;
extern const char* const kLogEventRequest;
extern const char* const kLeaderboardDataRequest;
extern const char* const kPushRegistrationRequest;
// Types of the messages the service pushes without being asked.
extern const char* const kSessionTerminatedMessage;
extern const char* const kScriptMessage;

// Event keys of ".LogEventRequest".
namespace event {
extern const char* const kGetPlayerAllData;
extern const char* const kUpdatePlayerAllData;
extern const char* const kUpdatePlayerLevelData;
extern const char* const kPostLevelScore;
extern const char* const kUpdatePlayerGem;
extern const char* const kCheckGameMapVersion;
extern const char* const kUpdateGameLevel;
extern const char* const kUpdateGameMap;
}  // namespace event

// Field names of requests and answers.
namespace field {
extern const char* const kDeviceId;
extern const char* const kDeviceOS;
extern const char* const kAccessToken;
extern const char* const kUserId;
extern const char* const kAuthType;
extern const char* const kProfileInfo;
extern const char* const kTimeInfo;
extern const char* const kGameInfo;
extern const char* const kLevelDataList;
extern const char* const kLevelId;
extern const char* const kMapId;
extern const char* const kMap;
extern const char* const kLevel;
extern const char* const kScore;
extern const char* const kAmount;
extern const char* const kClientVersion;
extern const char* const kMapList;
extern const char* const kLevelData;
extern const char* const kMapData;
extern const char* const kEntryCount;
extern const char* const kSocial;
extern const char* const kLeaderboardShortCode;
extern const char* const kData;
extern const char* const kRank;
extern const char* const kUserName;
extern const char* const kPlayerEntry;
extern const char* const kPushId;
}  // namespace field

// The leaderboard of one level: kLeaderboardPrefix + level + kLeaderboardMapPart + map.
extern const char* const kLeaderboardPrefix;
extern const char* const kLeaderboardMapPart;

}  // namespace sdk::backend
