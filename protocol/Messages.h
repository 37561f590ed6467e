#pragma once
// The backend's wire format: JSON text frames over a WebSocket. Shared by the game's backend
// connection (sdk/backend) and the server (server/), and by nothing else. README.md in this
// folder documents every message with an example.
//
// Three kinds of frame travel:
//   - requests, client to server: "@class", "requestId" and the request's fields;
//   - answers, server to client: the answer's "@class", the request's "requestId" echoed, and
//     either the answer's fields or a non-null "error" object;
//   - pushed messages, server to client: only "@class" (and their own fields), no "requestId".
// Before any request, the handshake of Handshake.h must have succeeded.

namespace protocol {

// The WebSocket end point's path, and where the game looks for the server unless told.
inline constexpr const char* kEndpointPath = "/ws";
inline constexpr const char* kDefaultListen = "127.0.0.1:8787";

// Members every frame may carry.
inline constexpr const char* kClass = "@class";
inline constexpr const char* kRequestId = "requestId";
inline constexpr const char* kEventKey = "eventKey";
inline constexpr const char* kError = "error";
inline constexpr const char* kScriptData = "scriptData";

// Request classes.
inline constexpr const char* kDeviceAuthenticationRequest = ".DeviceAuthenticationRequest";
inline constexpr const char* kFacebookConnectRequest = ".FacebookConnectRequest";
inline constexpr const char* kLogEventRequest = ".LogEventRequest";
inline constexpr const char* kLeaderboardDataRequest = ".LeaderboardDataRequest";
inline constexpr const char* kPushRegistrationRequest = ".PushRegistrationRequest";

// Answer classes. Both sign-in requests are answered by an authentication response.
inline constexpr const char* kAuthenticationResponse = ".AuthenticationResponse";
inline constexpr const char* kLogEventResponse = ".LogEventResponse";
inline constexpr const char* kLeaderboardDataResponse = ".LeaderboardDataResponse";
inline constexpr const char* kPushRegistrationResponse = ".PushRegistrationResponse";
// The answer to a frame that names no request the server knows (not JSON, no known "@class").
inline constexpr const char* kErrorResponse = ".ErrorResponse";

// Pushed messages.
inline constexpr const char* kSessionTerminatedMessage = ".SessionTerminatedMessage";
inline constexpr const char* kScriptMessage = ".ScriptMessage";

// Event keys of ".LogEventRequest".
namespace event {
inline constexpr const char* kGetPlayerAllData = "getPlayerAllData";
inline constexpr const char* kUpdatePlayerAllData = "updatePlayerAllData";
inline constexpr const char* kUpdatePlayerLevelData = "updatePlayerLevelData";
inline constexpr const char* kPostLevelScore = "postLevelScore";
inline constexpr const char* kUpdatePlayerGem = "updatePlayerGem";
inline constexpr const char* kCheckGameMapVersion = "checkGameMapVersion";
inline constexpr const char* kUpdateGameLevel = "updateGameLevel";
inline constexpr const char* kUpdateGameMap = "updateGameMap";
// verified results: seeds, the daily challenge and kept replays
inline constexpr const char* kGetLevelSeed = "getLevelSeed";
inline constexpr const char* kGetDailyChallenge = "getDailyChallenge";
inline constexpr const char* kStartDailyChallenge = "startDailyChallenge";
inline constexpr const char* kGetReplay = "getReplay";
// playing with friends
inline constexpr const char* kGetFriends = "getFriends";
inline constexpr const char* kSendLife = "sendLife";
inline constexpr const char* kAskLives = "askLives";
inline constexpr const char* kGetInbox = "getInbox";
inline constexpr const char* kAcceptGift = "acceptGift";
inline constexpr const char* kSetFriendsHidden = "setFriendsHidden";
inline constexpr const char* kUnlinkSocialAccount = "unlinkSocialAccount";
}  // namespace event

// Field names of requests and answers.
namespace field {
// sign-in
inline constexpr const char* kDeviceId = "deviceId";
inline constexpr const char* kDeviceOS = "deviceOS";
inline constexpr const char* kAccessToken = "accessToken";
inline constexpr const char* kUserId = "userId";
inline constexpr const char* kDisplayName = "displayName";
inline constexpr const char* kNewPlayer = "newPlayer";
// player data
inline constexpr const char* kAuthType = "authType";
inline constexpr const char* kProfileInfo = "profileInfo";
inline constexpr const char* kTimeInfo = "timeInfo";
inline constexpr const char* kGameInfo = "gameInfo";
inline constexpr const char* kLevelDataList = "levelDataList";
inline constexpr const char* kLevelId = "levelId";
inline constexpr const char* kMapId = "mapId";
// inside the record's texts: profileInfo's ids (the server's own always win) and a level entry
inline constexpr const char* kGsId = "gsId";
inline constexpr const char* kFbId = "fbId";
inline constexpr const char* kStars = "stars";
inline constexpr const char* kEarnedGems = "earnedGems";
// scores and gems
inline constexpr const char* kMap = "map";
inline constexpr const char* kLevel = "level";
inline constexpr const char* kScore = "score";
inline constexpr const char* kAmount = "amount";
// content
inline constexpr const char* kClientVersion = "clientVersion";
inline constexpr const char* kVersion = "version";
inline constexpr const char* kMapList = "mapList";
inline constexpr const char* kLevelData = "levelData";
inline constexpr const char* kMapData = "mapData";
inline constexpr const char* kLevelList = "levelList";
// leaderboards
inline constexpr const char* kEntryCount = "entryCount";
inline constexpr const char* kSocial = "social";
inline constexpr const char* kLeaderboardShortCode = "leaderboardShortCode";
inline constexpr const char* kData = "data";
inline constexpr const char* kRank = "rank";
inline constexpr const char* kUserName = "userName";
inline constexpr const char* kPlayerEntry = "playerEntry";
// verified results (postLevelScore's second form, seeds, the daily challenge, replays)
inline constexpr const char* kContentVersion = "contentVersion";
inline constexpr const char* kAttempt = "attempt";
inline constexpr const char* kDaily = "daily";
inline constexpr const char* kSeed = "seed";
inline constexpr const char* kExpiresMs = "expiresMs";
inline constexpr const char* kVerified = "verified";
inline constexpr const char* kRanked = "ranked";
inline constexpr const char* kUnranked = "unranked";
inline constexpr const char* kWon = "won";
inline constexpr const char* kDay = "day";
inline constexpr const char* kRankedPlayed = "rankedPlayed";
// friends: the list, the inbox of lives sent and asked for, the hide setting
inline constexpr const char* kFriends = "friends";
inline constexpr const char* kHidden = "hidden";
inline constexpr const char* kInbox = "inbox";
inline constexpr const char* kInboxCount = "inboxCount";
inline constexpr const char* kGiftId = "giftId";
inline constexpr const char* kKind = "kind";
inline constexpr const char* kSentMs = "sentMs";
inline constexpr const char* kLives = "lives";
inline constexpr const char* kMaxLives = "maxLives";
inline constexpr const char* kAsked = "asked";
inline constexpr const char* kSent = "sent";
// push registration
inline constexpr const char* kPushId = "pushId";
inline constexpr const char* kRegistrationId = "registrationId";
// script messages
inline constexpr const char* kExtCode = "extCode";
}  // namespace field

// The leaderboard of one level: "levelScoreLeaderboard.level.<level>.map.<map>" (decimal).
inline constexpr const char* kLeaderboardPrefix = "levelScoreLeaderboard.level.";
inline constexpr const char* kLeaderboardMapPart = ".map.";
// The daily challenge's leaderboard of one day (UTC): "dailyChallengeLeaderboard.YYYY-MM-DD".
inline constexpr const char* kDailyLeaderboardPrefix = "dailyChallengeLeaderboard.";

}  // namespace protocol
