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
extern const char* const kGetLevelSeed;
extern const char* const kGetDailyChallenge;
extern const char* const kStartDailyChallenge;
extern const char* const kGetReplay;
extern const char* const kGetFriends;
extern const char* const kSendLife;
extern const char* const kAskLives;
extern const char* const kGetInbox;
extern const char* const kAcceptGift;
extern const char* const kSetFriendsHidden;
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
extern const char* const kStars;
extern const char* const kVersion;
extern const char* const kContentVersion;
extern const char* const kAttempt;
extern const char* const kDaily;
extern const char* const kSeed;
extern const char* const kExpiresMs;
extern const char* const kVerified;
extern const char* const kRanked;
extern const char* const kUnranked;
extern const char* const kWon;
extern const char* const kDay;
extern const char* const kRankedPlayed;
extern const char* const kDisplayName;
extern const char* const kFriends;
extern const char* const kHidden;
extern const char* const kInbox;
extern const char* const kInboxCount;
extern const char* const kGiftId;
extern const char* const kKind;
extern const char* const kLives;
}  // namespace field

// Members and values of an answer's "error" object the game tells apart.
namespace error {
extern const char* const kServer;
extern const char* const kRate;
extern const char* const kTimeout;
extern const char* const kAuthentication;
extern const char* const kMessage;
}  // namespace error

// The leaderboard of one level: kLeaderboardPrefix + level + kLeaderboardMapPart + map.
extern const char* const kLeaderboardPrefix;
extern const char* const kLeaderboardMapPart;
// The daily challenge's board of one day: kDailyLeaderboardPrefix + "YYYY-MM-DD".
extern const char* const kDailyLeaderboardPrefix;

}  // namespace sdk::backend
