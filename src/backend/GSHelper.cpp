/*
 * Turns each operation the game asks for into one request and sends it over a shared connection.
 * initialiseConnection() installs the call-backs and the frame pump; an availability report then
 * picks the connection that later requests use, and isAuth_ opens the way for those that need a
 * signed-in player. Most operations have the same shape: test the guard, build the request from
 * named fields, pass it to send(). The push token takes a longer path: pushToken_ keeps it between
 * calls, a level-data update hands it to registerNotification(), and a failed registration can put
 * it back.
 */
#include "backend/GSHelper.h"

#include <nlohmann/json.hpp>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"
#include "sdk/backend/Message.h"
#include "services/LocalNotification.h"

namespace {
using sdk::backend::Request;
namespace event = sdk::backend::event;
namespace field = sdk::backend::field;

// The one value of "authType" the game sends: the session's own sign-in.
constexpr const char* kAuthTypeNone = "NONE";

// Holds the slot rather than the object, so resetInstance() can empty it and the next
// getInstance() can fill it again.
std::unique_ptr<GSHelper>& instanceSlot() {
    static std::unique_ptr<GSHelper> instance;
    return instance;
}

// The value of a setting; an empty one adds the key to missing.
std::string accountSetting(const char* key, std::string& missing) {
    std::string value = engine::Settings::getInstance().getString(key);
    // The separator goes before every key but the first: with the key and the URL both empty,
    // missing ends as "backend_api_key, backend_url".
    if (value.empty()) missing += std::string(missing.empty() ? "" : ", ") + key;
    return value;
}
}  // namespace

// Makes a connection even from an incomplete account, because GSHelper takes its address while it
// is being built. missing_ is what tells initialiseConnection() not to start.
GSHelper::BackendHost::BackendHost() {
    platform_.apiKey = accountSetting("backend_api_key", missing_);
    platform_.apiSecret = accountSetting("backend_api_secret", missing_);
    platform_.endpoint = accountSetting("backend_url", missing_);
    platform_.previewMode = false;
    platform_.verboseLogging = false;
    connection_ = sdk::backend::createConnection(platform_);
}

// The test and the build take no lock, so calls must not race with each other or with
// resetInstance().
GSHelper* GSHelper::getInstance() {
    std::unique_ptr<GSHelper>& instance = instanceSlot();
    if (!instance) instance.reset(new GSHelper());
    return instance.get();
}

// Pointers handed out by getInstance() before this call dangle after it; fetch the instance anew
// instead of keeping it.
void GSHelper::resetInstance() { instanceSlot().reset(); }

// The scheduled pump captures this and reads host_, so it has to be removed before the members are
// destroyed.
GSHelper::~GSHelper() { engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

bool GSHelper::hasInternet() const { return InternetStatus::hasInternetConnection(); }

// Both early returns come before anything is registered or scheduled. After either of them the
// session has not started, neither call-back will run, and the caller has to call again to try
// once more.
void GSHelper::initialiseConnection(AvailabilityCallback onAvailable, AuthenticatedCallback onAuthenticated) {
    if (!hasInternet()) return;
    if (!host_.missingSettings().empty()) {
        engine::log("BACKEND: the account is incomplete (%s not set); staying offline",
                    host_.missingSettings().c_str());
        return;
    }
    Connection& connection = host_.getConnection();
    // connection_ is switched before onAvailable runs, so requests made from inside that call-back
    // already use the reported connection. Capturing this is sound because the connection belongs
    // to host_ and goes with the client.
    connection.setAvailabilityCallback([this, onAvailable = std::move(onAvailable)](Connection& reported, bool available) {
        connection_ = &reported;
        if (onAvailable) onAvailable(reported, available);
    });
    connection.setAuthenticatedCallback(std::move(onAuthenticated));
    listenForMessages();
    // The pump drives the host's own connection, whichever one connection_ points to. The second
    // argument, this, is the key the destructor uses to unschedule it.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        [this](float dt) { host_.getConnection().update(dt); }, this, nullptr, 0, true);
}

// Clearing isAuth_ shuts the ready guard only. authDevice() and loginWithFacebook() test just for
// internet, so a new sign-in can still be sent after a session was terminated.
void GSHelper::listenForMessages() {
    Connection& connection = host_.getConnection();
    // The service ends a session when the same player signs in elsewhere; until the next
    // availability report nothing player-related may go out.
    connection.setMessageListener(sdk::backend::kSessionTerminatedMessage,
                                  [this](Connection&, const sdk::backend::Message&) { isAuth_ = false; });
    // The service's scripts may push messages ("extCode", "data"); none carries anything the
    // game acts on, so they are taken and dropped here.
    connection.setMessageListener(sdk::backend::kScriptMessage, [](Connection&, const sdk::backend::Message&) {});
}

// Checks no guard of its own: each operation must do that before calling. The request goes to the
// connection last reported available, or to the host's own until a report has come.
void GSHelper::send(const Request& request, ResponseCallback onResponse, ResponseCallback onError,
                    int timeoutSeconds) {
    connection_->send(request, std::move(onResponse), std::move(onError), timeoutSeconds);
}

// Cannot ask for isReady(): isAuth_ is still false while the player is signing in, so the request
// would never leave.
void GSHelper::authDevice(const std::string& deviceId, const std::string& deviceOS, ResponseCallback onResponse,
                          ResponseCallback onError) {
    if (!hasInternet()) return;
    send(Request(sdk::backend::kDeviceAuthenticationRequest).set(field::kDeviceId, deviceId).set(field::kDeviceOS, deviceOS),
         onResponse, onError);
}

// Passes no error call-back, so a failed answer also reaches onResponse, which has to look at
// getHasErrors(). authFacebook() sends the same request but keeps the two outcomes apart.
void GSHelper::loginWithFacebook(const std::string& token, ResponseCallback onResponse) {
    if (!hasInternet()) return;
    send(Request(sdk::backend::kFacebookConnectRequest).set(field::kAccessToken, token), onResponse, nullptr);
}

void GSHelper::authFacebook(const std::string& token, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request(sdk::backend::kFacebookConnectRequest).set(field::kAccessToken, token), onResponse, onError);
}

void GSHelper::getPlayerAllData(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kGetPlayerAllData).set(field::kAuthType, kAuthTypeNone), onResponse, onError);
}

void GSHelper::updatePlayerAllData(const std::string& profileInfo, const std::string& timeInfo,
                                   const std::string& gameInfo, ResponseCallback onResponse,
                                   ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kUpdatePlayerAllData)
             .set(field::kAuthType, kAuthTypeNone)
             .set(field::kProfileInfo, profileInfo)
             .set(field::kTimeInfo, timeInfo)
             .set(field::kGameInfo, gameInfo),
         onResponse, onError);
}

void GSHelper::updatePlayerLevelData(const std::vector<std::string>& list, ResponseCallback onResponse,
                                     ResponseCallback onError) {
    if (!isReady()) return;
    if (!pushToken_.empty()) {
        // The copy is needed because registerNotification() takes a reference, and clearing
        // pushToken_ would empty the very string passed. Clearing comes first so that a token put
        // back by that call, when the connection drops in between, or by a later failure is not
        // wiped.
        const std::string token = pushToken_;
        pushToken_.clear();
        registerNotification(token);
    }
    send(Request::logEvent(event::kUpdatePlayerLevelData).set(field::kLevelDataList, list), onResponse, onError);
}

void GSHelper::postLevelScore(int map, int level, int score, ResponseCallback onResponse,
                              ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kPostLevelScore).set(field::kMap, map).set(field::kLevel, level).set(field::kScore, score),
         onResponse, onError);
}

// Sends the same event as postLevelScore(); the content version and attempt fields are what set
// this form apart.
void GSHelper::postVerifiedScore(int map, int level, int score, int contentVersion, const std::string& attempt,
                                 const std::string& daily, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    Request request = Request::logEvent(event::kPostLevelScore)
                          .set(field::kMap, map)
                          .set(field::kLevel, level)
                          .set(field::kScore, score)
                          .set(field::kContentVersion, contentVersion)
                          .set(field::kAttempt, attempt);
    // For an ordinary level the field is left out altogether, not sent as an empty text.
    if (!daily.empty()) request.set(field::kDaily, daily);
    send(request, onResponse, onError);
}

void GSHelper::getLevelSeed(int map, int level, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kGetLevelSeed).set(field::kMap, map).set(field::kLevel, level), onResponse, onError);
}

void GSHelper::getDailyChallenge(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kGetDailyChallenge), onResponse, onError);
}

void GSHelper::startDailyChallenge(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kStartDailyChallenge), onResponse, onError);
}

void GSHelper::getReplay(const std::string& shortCode, const std::string& userId, ResponseCallback onResponse,
                         ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kGetReplay).set(field::kLeaderboardShortCode, shortCode).set(field::kUserId, userId),
         onResponse, onError);
}

// Since the full total travels, the next report makes up for one that was lost. The timeout is
// named here because send() would otherwise apply kRequestTimeoutSeconds.
void GSHelper::updateGem(int gem) {
    if (!isReady()) return;
    send(Request::logEvent(event::kUpdatePlayerGem).set(field::kAmount, gem), nullptr, nullptr,
         Connection::kDefaultTimeoutSeconds);
}

void GSHelper::checkGameMapVersion(int clientVersion, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kCheckGameMapVersion).set(field::kClientVersion, clientVersion), onResponse, onError);
}

void GSHelper::updateGameLevel(const std::string& levelData, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kUpdateGameLevel).set(field::kLevelData, levelData), onResponse, onError);
}

void GSHelper::updateGameMap(const std::string& mapData, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kUpdateGameMap).set(field::kMapData, mapData), onResponse, onError);
}

// Does not test the guard itself; the overload taking a short code does, and its social argument
// stays false here.
void GSHelper::getLeaderboardData(ResponseCallback onResponse, int map, int level) {
    getLeaderboardData(std::move(onResponse), leaderboardShortCode(map, level));
}

// With no error call-back to give, errors arrive at onResponse together with the good answers.
void GSHelper::getLeaderboardData(ResponseCallback onResponse, const std::string& shortCode, bool social) {
    if (!isReady()) return;
    send(Request(sdk::backend::kLeaderboardDataRequest)
             .set(field::kEntryCount, kLeaderboardEntryCount)
             .set(field::kSocial, social)
             .set(field::kLeaderboardShortCode, shortCode),
         onResponse, nullptr);
}

void GSHelper::getFriends(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kGetFriends), onResponse, onError);
}

void GSHelper::getInbox(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kGetInbox), onResponse, onError);
}

void GSHelper::sendLife(const std::string& friendId, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kSendLife).set(field::kUserId, friendId), onResponse, onError);
}

void GSHelper::askLives(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kAskLives), onResponse, onError);
}

void GSHelper::acceptGift(const std::string& giftId, int lives, ResponseCallback onResponse,
                          ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kAcceptGift).set(field::kGiftId, giftId).set(field::kLives, lives), onResponse,
         onError);
}

void GSHelper::setFriendsHidden(bool hidden, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent(event::kSetFriendsHidden).set(field::kHidden, hidden), onResponse, onError);
}

// Map is the first argument but the last part of the code: map 2, level 15 gives
// "levelScoreLeaderboard.level.15.map.2". Swapping the arguments compiles and names another board.
std::string GSHelper::leaderboardShortCode(int map, int level) {
    return sdk::backend::kLeaderboardPrefix + std::to_string(level) + sdk::backend::kLeaderboardMapPart +
           std::to_string(map);
}

// An empty function is refused because calling it in signedIn() would throw. Nothing removes a
// listener or filters duplicates: one added twice runs twice, and whatever it captures must stay
// valid as long as the client.
void GSHelper::addSignedInListener(std::function<void()> listener) {
    if (listener) signedInListeners_.push_back(std::move(listener));
}

// Runs listeners in the order they were added. Looping over the member itself would break if a
// listener added one, as push_back may move the elements; a listener added during the run is first
// called at the next sign-in.
void GSHelper::signedIn() {
    // A listener may add another; the copy runs the ones there were.
    const std::vector<std::function<void()>> listeners = signedInListeners_;
    for (const auto& listener : listeners) listener();
}

// While not ready, a later token replaces the one waiting, so only the newest is kept. The error
// call-back captures the token by value because the caller's string may be gone when the answer
// comes, as the local copy in updatePlayerLevelData() is.
void GSHelper::registerNotification(const std::string& token) {
    if (token.empty()) return;
    if (!isReady()) {
        pushToken_ = token;
        return;
    }
    // Success needs nothing more ("registrationId" is the service's own record of it).
    connection_->send(
        Request(sdk::backend::kPushRegistrationRequest).set(field::kDeviceOS, connection_->getDeviceOS())
            .set(field::kPushId, token),
        nullptr, [this, token](Connection&, const Response&) { onRegistrationFailed(token); },
        kRequestTimeoutSeconds);
}

// If token A fails after setPushToken() has stored B, B stays and A is dropped; with nothing
// waiting, A goes back for the next level-data update.
void GSHelper::onRegistrationFailed(const std::string& token) {
    if (pushToken_.empty()) pushToken_ = token;
}

// Sends nothing itself, and an empty token does not erase one already waiting.
void GSHelper::setPushToken(const std::string& token) {
    if (!token.empty()) pushToken_ = token;
}
