#pragma once
// The game's only client of its backend, a process-wide singleton. It holds the account
// settings, owns the connection and pumps it every frame, tracks whether the connection is
// ready for player requests (isAuth), and offers one operation per request the game sends.
//
// Guards: every request first checks its guard, "internet" (InternetStatus says connected at
// the moment of the call) and, for most, "ready" (isAuth). When the guard fails nothing is
// sent, nothing is queued and no call-back ever runs: callers must not wait for an answer.
// isAuth starts false, becomes true through setIsAuth(true) (the sign-in flow's availability
// handler calls it, SignInFlow.h) and false again on a session-terminated message.
//
// Answers: call-backs run on the main thread inside the per-frame pump, never inside the call
// that sent the request. WARNING: an answer may come after the screen that asked is gone; a
// call-back that captures an object must hold it alive or check that it still is. An
// answer with errors goes to onError when one was given, else to onResponse, which must then
// check response.getHasErrors(). Every request times out after kRequestTimeoutSeconds (the
// gem total after the connection's default) with an error answer.
//
// Secrets: the API key and secret come from the settings "backend_api_key" and
// "backend_api_secret", the endpoint from "backend_url". This class writes no log line with
// any of them, nor with an access token or a push token.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/backend/Connection.h"

class GSHelper {
public:
    using Connection = sdk::backend::Connection;
    using Response = sdk::backend::Response;
    using ResponseCallback = Connection::ResponseCallback;
    using AvailabilityCallback = Connection::AvailabilityCallback;
    using AuthenticatedCallback = Connection::AuthenticatedCallback;

    static constexpr int kRequestTimeoutSeconds = 10;
    static constexpr int kLeaderboardEntryCount = 20;

    // The account settings and the connection made from them when the client is built.
    class BackendHost {
    public:
        BackendHost();
        // The settings that are missing, "" when the account is complete. Without a complete
        // account the connection is offline: never available.
        const std::string& missingSettings() const { return missing_; }
        Connection& getConnection() { return *connection_; }

    private:
        std::string missing_;
        sdk::backend::Platform platform_;
        std::unique_ptr<Connection> connection_;
    };

    // The one instance, built on first call (isAuth false, no push token).
    static GSHelper* getInstance();
    // For tests: drops the instance and its connection; the next getInstance() builds a new one
    // with a connection from the factory installed then.
    static void resetInstance();

    // Starts the session, when there is internet: registers the two call-backs (either may be
    // empty; a second call replaces both), listens for session-terminated and script messages,
    // and schedules the per-frame pump on the engine's scheduler (priority 0). The connection
    // handed to onAvailable becomes the one later requests go through. An incomplete account is
    // logged, naming the settings (never their values).
    void initialiseConnection(AvailabilityCallback onAvailable, AuthenticatedCallback onAuthenticated);
    void setIsAuth(bool isAuth) { isAuth_ = isAuth; }
    bool getIsAuth() const { return isAuth_; }

    // Guard: internet.
    void authDevice(const std::string& deviceId, const std::string& deviceOS, ResponseCallback onResponse,
                    ResponseCallback onError);
    // Guard: internet. Binds the Facebook account; the answer only triggers the next step.
    void loginWithFacebook(const std::string& token, ResponseCallback onResponse);
    // The same request, guard: ready.
    void authFacebook(const std::string& token, ResponseCallback onResponse, ResponseCallback onError);

    // The rest, guard: ready. Answers' "scriptData" holds what the service's scripts return.
    // The backend's copy of the player record: {"profileInfo": ..., "gameInfo": ...}.
    void getPlayerAllData(ResponseCallback onResponse, ResponseCallback onError);
    // Each part as compact JSON text.
    void updatePlayerAllData(const std::string& profileInfo, const std::string& timeInfo, const std::string& gameInfo,
                             ResponseCallback onResponse, ResponseCallback onError);
    // Compact JSON texts of level entries; the answer's script data names the stored level
    // ("levelId", "mapId"). Registers a waiting push token first.
    void updatePlayerLevelData(const std::vector<std::string>& list, ResponseCallback onResponse,
                               ResponseCallback onError);
    void postLevelScore(int map, int level, int score, ResponseCallback onResponse = nullptr,
                        ResponseCallback onError = nullptr);
    // The form the server plays again: the attempt's record (compact JSON), the content version
    // it was played on and, for the daily challenge, the day ("" for a level).
    void postVerifiedScore(int map, int level, int score, int contentVersion, const std::string& attempt,
                           const std::string& daily, ResponseCallback onResponse, ResponseCallback onError);
    // A seed for a ranked attempt at a level; the answer holds "seed", "contentVersion", "expiresMs".
    void getLevelSeed(int map, int level, ResponseCallback onResponse, ResponseCallback onError);
    // The day's challenge, and its deal (ranked the first time a day).
    void getDailyChallenge(ResponseCallback onResponse, ResponseCallback onError);
    void startDailyChallenge(ResponseCallback onResponse, ResponseCallback onError);
    // The attempt behind a Top 20 row of a board, with the level as it was played.
    void getReplay(const std::string& shortCode, const std::string& userId, ResponseCallback onResponse,
                   ResponseCallback onError);
    // The new gem total, not the change. Fire and forget.
    void updateGem(int gem);
    // The content; the answer's script data holds "mapList".
    void checkGameMapVersion(int clientVersion, ResponseCallback onResponse, ResponseCallback onError);
    // A level's or a map's JSON text, from the authoring tool.
    void updateGameLevel(const std::string& levelData, ResponseCallback onResponse, ResponseCallback onError);
    void updateGameMap(const std::string& mapData, ResponseCallback onResponse, ResponseCallback onError);
    // The top kLeaderboardEntryCount scores of one level, over all players.
    void getLeaderboardData(ResponseCallback onResponse, int map, int level);
    // The same for any board by its short code (a level's or a day's); social asks for the
    // board among the player and its friends.
    void getLeaderboardData(ResponseCallback onResponse, const std::string& shortCode, bool social = false);

    // Friends (a signed-in social player's): the list with each friend's highest level, the
    // inbox of lives sent and asked for, a life sent, an ask to all, a gift accepted with the
    // lives the player has now, and the hide-from-friends setting.
    void getFriends(ResponseCallback onResponse, ResponseCallback onError);
    void getInbox(ResponseCallback onResponse, ResponseCallback onError);
    void sendLife(const std::string& friendId, ResponseCallback onResponse, ResponseCallback onError);
    void askLives(ResponseCallback onResponse, ResponseCallback onError);
    void acceptGift(const std::string& giftId, int lives, ResponseCallback onResponse, ResponseCallback onError);
    void setFriendsHidden(bool hidden, ResponseCallback onResponse, ResponseCallback onError);
    // "levelScoreLeaderboard.level.<level>.map.<map>".
    static std::string leaderboardShortCode(int map, int level);

    // Told after every sign-in that reached its end (guest or social), in the pump: senders whose
    // reports must reach the backend send again what it has not answered yet. Kept for the
    // client's life; the sign-in flow calls signedIn().
    void addSignedInListener(std::function<void()> listener);
    void signedIn();

    // Registers the device's push id with the service when ready; otherwise keeps it and
    // registers it at the next level-data update made while ready. A registration that fails
    // keeps the token for the next attempt, unless a newer one has come meanwhile.
    void registerNotification(const std::string& token);
    // The host's hand-over of a (new) push registration id: kept until the next level-data
    // update made while ready. An empty token is ignored. Main thread only: a host that learns
    // the token on another thread must pass it over first.
    void setPushToken(const std::string& token);
    const std::string& getPushToken() const { return pushToken_; }

    // Stops the per-frame pump; the connection goes with the client.
    ~GSHelper();

private:
    GSHelper() = default;

    bool hasInternet() const;
    bool isReady() const { return isAuth_ && hasInternet(); }
    void send(const sdk::backend::Request& request, ResponseCallback onResponse, ResponseCallback onError,
              int timeoutSeconds = kRequestTimeoutSeconds);
    void listenForMessages();
    void onRegistrationFailed(const std::string& token);

    BackendHost host_;
    Connection* connection_ = &host_.getConnection();
    bool isAuth_ = false;
    std::string pushToken_;
    std::vector<std::function<void()>> signedInListeners_;
};
