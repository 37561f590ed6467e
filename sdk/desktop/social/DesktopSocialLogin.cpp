/*
 * Signs the player in through the browser and keeps the resulting token. Public calls start work
 * and return; network exchanges and the wait for the redirect run on worker threads, which hand
 * their results to deliver() as closures. pump() runs those closures, and they change the session
 * and call the listener, so token_, expiresAt_ and attempt_ need no lock as long as the public
 * calls and pump() share one thread. The mutex guards the queue alone. Each login is an Attempt,
 * and a result counts only while its Attempt is still the one in attempt_.
 */
#include "sdk/desktop/social/DesktopSocialLogin.h"

#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/desktop/net/HttpExchange.h"
#include "sdk/desktop/net/TlsClient.h"
#include "sdk/desktop/social/LoopbackRedirect.h"
#include "sdk/desktop/social/Pkce.h"
#include "sdk/desktop/social/SessionStore.h"
#include "sdk/desktop/social/SocialSession.h"

extern char** environ;

namespace sdk {
namespace {

using nlohmann::json;

// What the player reads when a login fails, as the provider's message would say it.
constexpr const char* kCancelled = "The sign-in was cancelled.";
constexpr const char* kTimedOut = "The sign-in was not finished in time.";
// Also told when the provider's address or the app id is not usable, and when no loopback port
// could be opened.
constexpr const char* kNoProvider = "The sign-in service cannot be reached.";
constexpr const char* kRefused = "The sign-in service refused the sign-in.";

std::int64_t nowSeconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// Trailing slashes of the base are dropped because each path brings its own: a base ending in "/"
// plus "/identity/me" still has one slash between them. Empty when the result does not parse as a
// service URL.
std::optional<net::ServiceUrl> providerPath(const std::string& providerUrl, const std::string& path) {
    std::string whyNot;
    std::string base = providerUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return net::parseServiceUrl(base + path, "http", whyNot);
}

// Starts the browser without a shell, so nothing in the address is read as a command.
pid_t openBrowser(const std::string& program, const std::string& url) {
    if (program.empty()) return -1;
    // posix_spawnp wants an argument list of non-const pointers ended by a null; the strings
    // belong to the caller and outlive the call.
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser gets an empty standard input, so it cannot take input from the terminal the game
    // was started in.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // Returns an error number instead of setting errno; 0 means the process was started and pid is
    // filled in.
    const int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Joins fields as name=value with "&" between them, for the sign-in page's query and for the POST
// bodies alike. Names and values are escaped, so an "&" or "=" inside a value does not start a new
// field.
std::string form(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields)
        out += (out.empty() ? "" : "&") + social::queryEscape(name) + "=" + social::queryEscape(value);
    return out;
}

}  // namespace

// Shared by the main thread and the worker of one login. The redirect, state and verifier are set
// before the worker starts and not replaced afterwards; cancelled is the flag the two threads
// exchange while it runs, hence atomic.
struct DesktopSocialLogin::Attempt {
    std::unique_ptr<social::LoopbackRedirect> redirect;
    std::string state;
    std::string verifier;
    std::atomic<bool> cancelled{false};
};

DesktopSocialLogin::Options DesktopSocialLogin::optionsFromSettings() {
    const engine::Settings& settings = engine::Settings::getInstance();
    Options options;
    options.providerUrl = settings.getString(kProviderSetting);
    options.appId = settings.getString(kAppIdSetting);
    options.browser = settings.getString(kBrowserSetting, "xdg-open");
    options.sessionFile = engine::FileUtils::getInstance().getWritablePath() + kSessionFile;
    options.caFile = settings.getString(net::kCaFileSetting);
    return options;
}

// An empty sessionFile leaves store_ null even when secretStore is set, and then nothing is loaded
// or saved.
DesktopSocialLogin::DesktopSocialLogin(Options options) : options_(std::move(options)) {
    if (!options_.sessionFile.empty())
        store_ = options_.secretStore ? social::chooseSessionStore(options_.sessionFile)
                                      : social::fileSessionStore(options_.sessionFile);
    loadSession();
}

DesktopSocialLogin::~DesktopSocialLogin() {
    if (attempt_) {
        // The flag is set before the wait is cancelled, so a worker woken by cancel() finds it set
        // and does not report a time-out.
        attempt_->cancelled = true;
        attempt_->redirect->cancel();
    }
    // Workers use options_, mutex_ and the queue through this object, so they must end before its
    // members go. Results still queued are dropped without reaching the listener.
    for (Worker& worker : workers_) worker.thread.join();
}

// A token counts as expired from the very second in expiresAt_.
bool DesktopSocialLogin::isLoggedIn() { return !token_.empty() && expiresAt_ > nowSeconds(); }

// Failures found here also go through deliver(), so the listener hears of them from pump() and not
// from inside login().
void DesktopSocialLogin::login(const std::vector<std::string>& permissions) {
    if (attempt_) {
        attempt_->cancelled = true;
        attempt_->redirect->cancel();
        attempt_.reset();
    }
    const auto authorize = providerPath(options_.providerUrl, "/identity/authorize");
    if (!authorize || options_.appId.empty()) {
        engine::log("SOCIAL: no sign-in service is set (%s, %s)", kProviderSetting, kAppIdSetting);
        deliver([this] {
            if (listener_) listener_->onLogin(false, kNoProvider);
        });
        return;
    }
    auto attempt = std::make_shared<Attempt>();
    try {
        // Made before the page's address, which has to contain this listener's redirect address.
        attempt->redirect = std::make_unique<social::LoopbackRedirect>();
    } catch (const std::exception& error) {
        engine::log("SOCIAL: no loopback port for the sign-in: %s", error.what());
        deliver([this] {
            if (listener_) listener_->onLogin(false, kNoProvider);
        });
        return;
    }
    attempt->state = social::randomText(16);
    // The page gets only the S256 challenge of the verifier. The token request sends the verifier
    // itself, which lets the provider check that both came from the same client.
    attempt->verifier = social::randomText(32);
    std::string scope;
    // Permissions are joined with commas: "email" and "friends" give "email,friends".
    for (const std::string& permission : permissions) scope += (scope.empty() ? "" : ",") + permission;
    const std::string page = options_.providerUrl + "/identity/authorize?" +
                             form({{"client_id", options_.appId},
                                   {"code_challenge", social::s256Challenge(attempt->verifier)},
                                   {"code_challenge_method", "S256"},
                                   {"redirect_uri", attempt->redirect->redirectUri()},
                                   {"response_type", "code"},
                                   {"scope", scope},
                                   {"state", attempt->state}});
    // The address carries no secret: the verifier stays here, the state only ties the answer.
    engine::log("SOCIAL: sign in in the browser at %s", page.c_str());
    const pid_t browser = openBrowser(options_.browser, page);
    // Not a failure of the login: the worker waits all the same, and the player can open the
    // logged address by hand.
    if (browser < 0) engine::log("SOCIAL: no browser could be started; open the address above");
    else browsers_.push_back(browser);
    attempt_ = attempt;
    // The worker holds its own share of the attempt, so login() or logout() may reset attempt_
    // while it is still running.
    inBackground([this, attempt] { runAttempt(attempt); });
}

// Runs on a worker thread, so it reads just the attempt and options_, which stay as they were set,
// and leaves every change to the session to the closures it delivers.
void DesktopSocialLogin::runAttempt(std::shared_ptr<Attempt> attempt) {
    const auto fail = [this, attempt](const char* message) {
        deliver([this, attempt, message] {
            if (attempt_ != attempt) return;  // a later login took over
            attempt_.reset();
            if (listener_) listener_->onLogin(false, message);
        });
    };
    const std::optional<social::QueryFields> answer = attempt->redirect->wait(attempt->state, options_.signInTimeout);
    // A login that was replaced or ended by logout() finishes silently; the listener gets no
    // answer for it.
    if (attempt->cancelled) return;
    if (!answer) return fail(kTimedOut);
    const auto code = answer->find("code");
    // An answer without a code is a refusal. The error "access_denied" is reported as the player's
    // cancelling, other errors as the service refusing.
    if (code == answer->end() || code->second.empty())
        return fail(answer->count("error") && answer->at("error") == "access_denied" ? kCancelled : kRefused);
    const auto tokenUrl = providerPath(options_.providerUrl, "/identity/token");
    // The address needs no check: login() already parsed the same base with another path. The
    // redirect address must equal the one in the page, as OAuth has the provider compare them.
    const net::HttpReply reply = net::httpExchange(
        *tokenUrl, net::HttpMethod::Post, {{"Content-Type", "application/x-www-form-urlencoded"}},
        form({{"client_id", options_.appId},
              {"code", code->second},
              {"code_verifier", attempt->verifier},
              {"grant_type", "authorization_code"},
              {"redirect_uri", attempt->redirect->redirectUri()}}),
        options_.requestTimeout, options_.caFile);
    // Status 0 means no answer was read, so the service counts as unreachable; an answer that
    // grants no session counts as a refusal below.
    if (reply.status == 0) {
        engine::log("SOCIAL: the token exchange failed: %s", reply.error.c_str());
        return fail(kNoProvider);
    }
    const std::optional<social::Session> granted = social::sessionFromTokenAnswer(reply.status, reply.body, nowSeconds());
    if (!granted) {
        engine::log("SOCIAL: the token exchange was refused (HTTP %d)", reply.status);
        return fail(kRefused);
    }
    deliver([this, attempt, session = *granted] {
        // Checked again here because a login() or logout() may have come after the worker queued
        // this result and before pump() ran it.
        if (attempt_ != attempt) return;
        // Cleared before the listener is called, so a listener that starts another login does not
        // cancel this finished one.
        attempt_.reset();
        token_ = session.token;
        expiresAt_ = session.expiresAt;
        saveSession();
        engine::log("SOCIAL: signed in");
        if (listener_) listener_->onLogin(true, "");
    });
}

// Signs out locally first and revokes afterwards, so the player is signed out even when the
// provider cannot be reached. The listener is not told.
void DesktopSocialLogin::logout() {
    if (attempt_) {
        attempt_->cancelled = true;
        attempt_->redirect->cancel();
        attempt_.reset();
    }
    // An expired token is not empty, so it is still erased and revoked.
    if (token_.empty()) return;
    const std::string token = token_;
    token_.clear();
    expiresAt_ = 0;
    if (store_) store_->erase();
    const auto revokeUrl = providerPath(options_.providerUrl, "/identity/revoke");
    if (!revokeUrl) return;
    const auto timeout = options_.requestTimeout;
    // Captures copies and not this: the token is already cleared here, and the outcome changes
    // nothing beyond a log line.
    inBackground([url = *revokeUrl, token, timeout, caFile = options_.caFile] {
        const net::HttpReply reply = net::httpExchange(
            url, net::HttpMethod::Post, {{"Content-Type", "application/x-www-form-urlencoded"}},
            form({{"token", token}}), timeout, caFile);
        if (reply.status != 200) engine::log("SOCIAL: the token could not be revoked (HTTP %d)", reply.status);
    });
}

void DesktopSocialLogin::requestGraph(const std::string& path, GraphMethod method, const GraphParams&,
                                      const std::string& tag) {
    // Refusals have the same shape as a failed request, such as {"error":{"message":"not signed
    // in"}}, and carry the caller's tag, so the listener can treat both alike.
    const auto refuse = [this, tag](const std::string& message) {
        const std::string reply = json{{"error", {{"message", message}}}}.dump();
        deliver([this, tag, reply] {
            if (listener_) listener_->onAPI(tag, reply);
        });
    };
    // The provider answers the one graph request the game makes.
    if (path != "me" || method != GraphMethod::GET) return refuse("only GET me is served");
    const auto meUrl = providerPath(options_.providerUrl, "/identity/me");
    if (!meUrl || !isLoggedIn()) return refuse("not signed in");
    // Copied for the worker, since logout() may clear token_ while the request is under way.
    const std::string token = token_;
    const auto timeout = options_.requestTimeout;
    inBackground([this, url = *meUrl, token, tag, timeout, caFile = options_.caFile] {
        const net::HttpReply reply = net::httpExchange(url, net::HttpMethod::Get,
                                                       {{"Authorization", "Bearer " + token}}, "", timeout, caFile);
        std::string body = reply.body;
        // An answer with an HTTP error status is passed on with its body unchanged; a body is made
        // up here only when no answer was read.
        if (reply.status == 0) body = json{{"error", {{"message", reply.error}}}}.dump();
        deliver([this, tag, body] {
            if (listener_) listener_->onAPI(tag, body);
        });
    });
}

// Joins the workers that have finished before starting another, so the list does not grow with
// each request. It touches workers_ without a lock and so must not be called from a worker.
void DesktopSocialLogin::inBackground(std::function<void()> work) {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (!*it->done) {
            ++it;
            continue;
        }
        // Does not hold up the caller for long: done is the last thing the thread sets. Erasing a
        // thread without joining it would end the program.
        it->thread.join();
        it = workers_.erase(it);
    }
    // Shared with the thread because the Worker holding it moves when the vector grows or an
    // element is erased.
    auto done = std::make_shared<std::atomic<bool>>(false);
    workers_.push_back({std::thread([work = std::move(work), done] {
                            work();
                            *done = true;
                        }),
                        done});
}

// Called from workers and from the main thread; the closure runs at a later pump().
void DesktopSocialLogin::deliver(std::function<void()> call) {
    std::lock_guard<std::mutex> lock(mutex_);
    delivered_.push_back(std::move(call));
}

void DesktopSocialLogin::pump() {
    // xdg-open hands the page on and ends; its process is reaped here, never waited for.
    for (auto it = browsers_.begin(); it != browsers_.end();) {
        int status = 0;
        // 0 means the process is still running. Its pid or an error both mean there is nothing
        // left to wait for, so the entry goes.
        it = waitpid(*it, &status, WNOHANG) == 0 ? it + 1 : browsers_.erase(it);
    }
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The queue is emptied under the lock but run without it: a listener may call login() or
        // requestGraph(), whose deliver() takes the same mutex and would deadlock. Calls queued
        // meanwhile wait for the next pump().
        calls.swap(delivered_);
    }
    for (auto& call : calls) call();
}

// A failed save is only logged; the player stays signed in for this run.
void DesktopSocialLogin::saveSession() const {
    if (!store_) return;
    if (store_->save(social::sessionFileText({token_, expiresAt_})))
        engine::log("SOCIAL: the session is kept in %s", store_->where().c_str());
    else
        engine::log("SOCIAL: the session cannot be kept in %s", store_->where().c_str());
}

// An expired session is loaded as well; isLoggedIn() turns it down, and logout() can still revoke
// it. With no readable session the token stays empty.
void DesktopSocialLogin::loadSession() {
    if (!store_) return;
    const std::optional<std::string> text = store_->load();
    if (!text) return;
    const std::optional<social::Session> session = social::readSessionFile(*text);
    if (!session) {
        engine::log("SOCIAL: the session in %s cannot be read; signed out", store_->where().c_str());
        return;
    }
    token_ = session->token;
    expiresAt_ = session->expiresAt;
}

}  // namespace sdk
