#pragma once
// Social login on the desktop, against the game server's development identity provider: the
// sign-in of a native app in the system browser (OAuth 2.0 authorization code with PKCE S256
// and a loopback redirect).
//
// login() opens the browser (the setting "social_browser", default xdg-open) on the provider's
// sign-in page, and logs the page's address for a machine without one; a worker thread waits
// on 127.0.0.1 for the redirect, checks its state, and trades the code and verifier for an
// access token. The game goes on meanwhile; a second login() cancels the first. The session
// (token and expiry) is kept in the system's secret store where one runs, else in
// "social-session.json" in the writable directory, readable by its owner only
// (SessionStore.h), so the next start is still signed in; logout() revokes the token with the
// provider and forgets it. The "me" graph request asks the provider's me end point.
//
// Settings: "social_provider_url" (http:// or https://HOST:PORT of the provider, the game's
// server; over https:// its certificate is verified, with "backend_ca_file" trusted beside the
// system's authorities), "social_app_id". Every answer reaches the listener from pump(), on the main thread.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/social/SocialLogin.h"

namespace sdk {

namespace social {
class LoopbackRedirect;
class SessionStore;
}

class DesktopSocialLogin final : public SocialLogin {
public:
    static constexpr const char* kProviderSetting = "social_provider_url";
    static constexpr const char* kAppIdSetting = "social_app_id";
    static constexpr const char* kBrowserSetting = "social_browser";
    static constexpr const char* kSessionFile = "social-session.json";

    struct Options {
        std::string providerUrl;
        std::string appId;
        std::string browser = "xdg-open";  // a program given the page's address as its one argument
        std::string sessionFile;           // "" keeps the session in memory only
        bool secretStore = true;           // the system's secret store, when one runs, before the file
        std::chrono::milliseconds signInTimeout = std::chrono::minutes(5);
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(5);
        std::string caFile;  // for https://: authorities trusted beside the system's
    };
    static Options optionsFromSettings();

    explicit DesktopSocialLogin(Options options);
    ~DesktopSocialLogin() override;

    void setListener(SocialLoginListener* listener) override { listener_ = listener; }
    bool isLoggedIn() override;
    void login(const std::vector<std::string>& permissions) override;
    void logout() override;
    std::string getAccessToken() override { return isLoggedIn() ? token_ : ""; }
    void requestGraph(const std::string& path, GraphMethod method, const GraphParams& params,
                      const std::string& tag) override;
    void pump() override;

private:
    struct Attempt;

    void runAttempt(std::shared_ptr<Attempt> attempt);
    // Runs on a worker thread of its own; the thread is joined when the service goes.
    void inBackground(std::function<void()> work);
    void deliver(std::function<void()> call);
    void saveSession() const;
    void loadSession();

    Options options_;
    std::unique_ptr<social::SessionStore> store_;  // null: the session is kept in memory only
    SocialLoginListener* listener_ = nullptr;
    std::string token_;
    std::int64_t expiresAt_ = 0;  // seconds since the epoch

    std::shared_ptr<Attempt> attempt_;  // the login under way, if any
    std::mutex mutex_;
    std::deque<std::function<void()>> delivered_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Worker> workers_;
    std::vector<int> browsers_;  // started browser processes not yet reaped
};

}  // namespace sdk
