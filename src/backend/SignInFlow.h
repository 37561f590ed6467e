#pragma once
// The sign-in chain, without a screen: connectivity, device authentication, the backend's copy
// of the player merged into the record, and with a Facebook session the Facebook sign-in and a
// second merge. The splash shows its stages; the entrance runs its Facebook half with a token.
//
//   start():  no internet                      -> Offline
//             initialiseConnection; each availability report starts over:
//             authenticate the device           -> Authenticating
//               failed kMaxDeviceAuthFailures times in a row -> Refused
//               signed in: gsId stored, the backend's copy asked for -> Merging
//             merged; no Facebook session       -> Guest
//             merged; a Facebook session: Facebook sign-in, the copy again -> SigningInSocial
//             merged again                      -> Social
//   signInWithToken(token): Facebook sign-in, the copy asked for and merged, then onMerged.
//
// A player-data answer with errors merges nothing, and the chain goes on as if it had: the game
// plays on its local record. All of it runs inside the backend client's per-frame pump.
//
// Lifetime: a flow is held by what it waits on. start() hands the backend client an availability
// handler that keeps the flow alive for as long as the client lives, so every reconnect signs in
// and merges again; a request in flight keeps it alive until its answer. A view is not owned: it
// detaches itself (setView(nullptr)) before it goes.
#include <functional>
#include <memory>
#include <string>

#include "sdk/backend/Connection.h"

class FBHelper;
class GSHelper;
class Player;

class SignInFlow : public std::enable_shared_from_this<SignInFlow> {
public:
    enum class Stage { Idle, Offline, Connecting, Authenticating, Merging, SigningInSocial, Guest, Social, Refused };

    // What a screen that shows the flow is told: every stage as it is reached.
    class View {
    public:
        virtual ~View() = default;
        virtual void signInReached(Stage stage) = 0;
    };

    static constexpr int kMaxDeviceAuthFailures = 3;

    static std::shared_ptr<SignInFlow> create(GSHelper& backend, Player& player, FBHelper& facebook);

    // The whole chain, from the connectivity check.
    void start();
    // The Facebook half for a granted token: sign in with it, merge the copy it names, then
    // onMerged (also when the answers carried errors: the local record then stays as it was).
    void signInWithToken(const std::string& token, std::function<void()> onMerged);

    Stage stage() const { return stage_; }
    void setView(View* view) { view_ = view; }
    View* view() const { return view_; }

private:
    using Connection = sdk::backend::Connection;
    using Response = sdk::backend::Response;
    using Step = void (SignInFlow::*)(const Response& response);

    SignInFlow(GSHelper& backend, Player& player, FBHelper& facebook);

    // A response call-back that runs `step` on this flow and keeps it alive until then.
    Connection::ResponseCallback then(Step step);
    void reach(Stage stage);

    void onAvailable(Connection& connection, bool available);
    void authenticateDevice();
    void onDeviceAnswer(const Response& response);
    void onDeviceAuthFailed(const Response& response);
    void onFirstPlayerData(const Response& response);
    void onFacebookBound(const Response& response);
    void onSecondPlayerData(const Response& response);
    void onTokenBound(const Response& response);
    void onTokenPlayerData(const Response& response);
    void merge(const Response& response);

    GSHelper& backend_;
    Player& player_;
    FBHelper& facebook_;
    Connection* connection_ = nullptr;  // the one the last availability report named
    View* view_ = nullptr;
    Stage stage_ = Stage::Idle;
    int deviceAuthFailures_ = 0;
    std::function<void()> onTokenMerged_;
};
