/*
 * Sends the game's requests over one backend connection and lets the engine's scheduler drive it.
 * The first getInstance builds the connection from the settings, initialiseConnection adds the
 * handlers and the per-frame pump, and once setIsAuth(true) has been called the requests guarded
 * by isReady can go out. Requests go through connection_, which starts as the host's own
 * connection and is replaced by the one an availability report names. pushToken_ holds a device
 * token that still has to be registered; updatePlayerLevelData takes it out, and a failed
 * registration puts it back.
 */
#include "backend/GSHelper.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Settings.h"
#include "sdk/backend/Message.h"
#include "services/LocalNotification.h"

namespace {
using sdk::backend::Request;

// Returns the pointer by reference so that getInstance and resetInstance change the same slot.
GSHelper*& instanceSlot() {
    static GSHelper* instance = nullptr;
    return instance;
}

// The value of a setting; an empty one adds the key to missing.
std::string accountSetting(const char* key, std::string& missing) {
    std::string value = engine::Settings::getInstance().getString(key);
    // Joins the names with commas: when the key and the address are unset, the text becomes
    // "backend_api_key, backend_url".
    if (value.empty()) missing += std::string(missing.empty() ? "" : ", ") + key;
    return value;
}
}  // namespace

GSHelper::BackendHost::BackendHost() {
    platform_.apiKey = accountSetting("backend_api_key", missing_);
    platform_.apiSecret = accountSetting("backend_api_secret", missing_);
    platform_.endpoint = accountSetting("backend_url", missing_);
    platform_.previewMode = false;
    platform_.verboseLogging = false;
    // Made even when settings are missing, because GSHelper takes the connection's address while
    // it is being constructed; initialiseConnection is where an incomplete account is held back.
    connection_ = sdk::backend::createConnection(platform_);
}

GSHelper* GSHelper::getInstance() {
    GSHelper*& instance = instanceSlot();
    // Never destroyed at exit: the engine's scheduler may be gone by then.
    if (!instance) instance = new GSHelper();
    return instance;
}

// Pointers got from getInstance before this call are dead afterwards. Without an instance it does
// nothing, since deleting null is allowed, and clearing the slot makes the next getInstance build
// afresh.
void GSHelper::resetInstance() {
    delete instanceSlot();
    instanceSlot() = nullptr;
}

// The scheduled pump captures `this`. The destructor body runs before the members are destroyed,
// so the pump is gone before host_ and its connection are.
GSHelper::~GSHelper() { engine::Director::getInstance()->getScheduler()->unscheduleUpdate(this); }

bool GSHelper::hasInternet() const { return InternetStatus::hasInternetConnection(); }

void GSHelper::initialiseConnection(AvailabilityCallback onAvailable, AuthenticatedCallback onAuthenticated) {
    // This return and the next leave the handlers and the pump unregistered, so the session starts
    // only through another call. The settings are read once, in BackendHost's constructor: filling
    // them in later has no effect on an instance already built.
    if (!hasInternet()) return;
    if (!host_.missingSettings().empty()) {
        engine::log("BACKEND: the account is incomplete (%s not set); staying offline",
                    host_.missingSettings().c_str());
        return;
    }
    Connection& connection = host_.getConnection();
    connection.setAvailabilityCallback([this, onAvailable](Connection& reported, bool available) {
        // Set before onAvailable runs, so a request sent from inside that handler already uses the
        // reported connection. isAuth_ is left alone here, even when `available` is false:
        // changing it is up to the handler.
        connection_ = &reported;
        if (onAvailable) onAvailable(reported, available);
    });
    connection.setAuthenticatedCallback(Connection::AuthenticatedCallback(onAuthenticated));
    listenForMessages();
    // The pump updates the host's own connection, whichever one connection_ points to. `this` is
    // passed as the target under which the destructor unschedules it.
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        [this](float dt) { host_.getConnection().update(dt); }, this, nullptr, 0, true);
}

// Called before the pump is scheduled, so the first update already finds both listeners in place.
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

// Checks no guard itself: each caller must have tested hasInternet or isReady before.
// registerNotification goes round it because its error handler captures the token, which a plain
// function pointer cannot do.
void GSHelper::send(const Request& request, ResponseCallback onResponse, ResponseCallback onError,
                    int timeoutSeconds) {
    connection_->send(request, Connection::ResponseCallback(onResponse), Connection::ResponseCallback(onError),
                      timeoutSeconds);
}

void GSHelper::authDevice(const std::string& deviceId, const std::string& deviceOS, ResponseCallback onResponse,
                          ResponseCallback onError) {
    // Asks only for internet, not isReady, so that the request can go out while isAuth_ is still
    // false.
    if (!hasInternet()) return;
    send(Request(sdk::backend::kDeviceAuthenticationRequest).set("deviceId", deviceId).set("deviceOS", deviceOS),
         onResponse, onError);
}

void GSHelper::loginWithFacebook(const std::string& token, ResponseCallback onResponse) {
    if (!hasInternet()) return;
    // No error call-back is passed, so onResponse also receives failed answers and has to tell
    // them apart.
    send(Request(sdk::backend::kFacebookConnectRequest).set("accessToken", token), onResponse, nullptr);
}

void GSHelper::authFacebook(const std::string& token, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request(sdk::backend::kFacebookConnectRequest).set("accessToken", token), onResponse, onError);
}

void GSHelper::getPlayerAllData(ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent("getPlayerAllData").set("authType", "NONE"), onResponse, onError);
}

void GSHelper::updatePlayerAllData(const std::string& profileInfo, const std::string& timeInfo,
                                   const std::string& gameInfo, ResponseCallback onResponse,
                                   ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent("updatePlayerAllData")
             .set("authType", "NONE")
             .set("profileInfo", profileInfo)
             .set("timeInfo", timeInfo)
             .set("gameInfo", gameInfo),
         onResponse, onError);
}

void GSHelper::updatePlayerLevelData(const std::vector<std::string>& list, ResponseCallback onResponse,
                                     ResponseCallback onError) {
    if (!isReady()) return;
    // The token is copied because clearing pushToken_ would also empty a reference to it. It is
    // cleared before the call because registerNotification may store it again, when the internet
    // has gone since the check above; clearing afterwards would lose it. Left uncleared, it would
    // be registered again at each level update.
    if (!pushToken_.empty()) {
        const std::string token = pushToken_;
        pushToken_.clear();
        registerNotification(token);
    }
    send(Request::logEvent("updatePlayerLevelData").set("levelDataList", list), onResponse, onError);
}

void GSHelper::postLevelScore(int map, int level, int score, ResponseCallback onResponse,
                              ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent("postLevelScore").set("map", map).set("level", level).set("score", score), onResponse,
         onError);
}

void GSHelper::updateGem(int gem) {
    if (!isReady()) return;
    // The timeout is passed explicitly because send would otherwise apply kRequestTimeoutSeconds.
    send(Request::logEvent("updatePlayerGem").set("amount", gem), nullptr, nullptr,
         Connection::kDefaultTimeoutSeconds);
}

void GSHelper::checkGameMapVersion(int clientVersion, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent("checkGameMapVersion").set("clientVersion", clientVersion), onResponse, onError);
}

void GSHelper::updateGameLevel(const std::string& levelData, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent("updateGameLevel").set("levelData", levelData), onResponse, onError);
}

void GSHelper::updateGameMap(const std::string& mapData, ResponseCallback onResponse, ResponseCallback onError) {
    if (!isReady()) return;
    send(Request::logEvent("updateGameMap").set("mapData", mapData), onResponse, onError);
}

void GSHelper::getLeaderboardData(ResponseCallback onResponse, int map, int level) {
    if (!isReady()) return;
    // As in loginWithFacebook, errors arrive in onResponse.
    send(Request(sdk::backend::kLeaderboardDataRequest)
             .set("entryCount", kLeaderboardEntryCount)
             .set("social", false)
             .set("leaderboardShortCode", leaderboardShortCode(map, level)),
         onResponse, nullptr);
}

// The level comes before the map in the text, the reverse of the parameters: map 2, level 15 gives
// "levelScoreLeaderboard.level.15.map.2".
std::string GSHelper::leaderboardShortCode(int map, int level) {
    return "levelScoreLeaderboard.level." + std::to_string(level) + ".map." + std::to_string(map);
}

// While not ready, the token replaces one already waiting, so the newest is kept. When it is sent,
// the error handler holds its own copy, because the caller's string may be gone by the time the
// answer comes.
void GSHelper::registerNotification(const std::string& token) {
    if (token.empty()) return;
    if (!isReady()) {
        pushToken_ = token;
        return;
    }
    // Success needs nothing more ("registrationId" is the service's own record of it).
    connection_->send(
        Request(sdk::backend::kPushRegistrationRequest).set("deviceOS", connection_->getDeviceOS()).set("pushId", token),
        nullptr, [this, token](Connection&, const Response&) { onRegistrationFailed(token); },
        kRequestTimeoutSeconds);
}

void GSHelper::onRegistrationFailed(const std::string& token) {
    // If token A fails after setPushToken(B), pushToken_ already holds B and A is dropped; if
    // nothing is waiting, A is stored and tried again by the next updatePlayerLevelData that
    // passes its guard.
    if (pushToken_.empty()) pushToken_ = token;
}

void GSHelper::setPushToken(const std::string& token) {
    // Only stores the token, even when the connection is ready. Ignoring an empty one keeps it
    // from erasing a token that is still waiting.
    if (!token.empty()) pushToken_ = token;
}
