#pragma once
// Social login (a Facebook account): whether a player is signed in, signing in with read
// permissions, signing out, the session's access token, and requests to the provider's graph
// API. Answers go to the one listener, on the main thread, from the frame loop (pump()), never
// from inside the call that asked.
//
// The access token is a secret of the player's: hand it on, never log it.
//
// Until one is installed, a service of a platform without social login stands in: it says it is
// not available, nobody is ever signed in, and a login is answered with a failure.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

class SocialLoginListener {
public:
    virtual ~SocialLoginListener() = default;
    // The end of a login: success, or failure with the provider's message.
    virtual void onLogin(bool success, const std::string& message) = 0;
    // A graph reply (JSON text) to the request made with this tag. A request that failed is
    // answered with a JSON object holding "error".
    virtual void onAPI(const std::string& tag, const std::string& reply) = 0;
};

enum class GraphMethod { GET, POST, DELETE };
using GraphParams = std::map<std::string, std::string>;

class SocialLogin {
public:
    virtual ~SocialLogin() = default;
    // Whether this platform can sign a player in at all; screens offer no sign-in where not.
    virtual bool isAvailable() const { return true; }
    virtual void setListener(SocialLoginListener* listener) = 0;
    virtual bool isLoggedIn() = 0;
    // Asks for these read permissions, in this order.
    virtual void login(const std::vector<std::string>& permissions) = 0;
    virtual void logout() = 0;
    // The current session's token; "" when nobody is signed in.
    virtual std::string getAccessToken() = 0;
    virtual void requestGraph(const std::string& path, GraphMethod method, const GraphParams& params,
                              const std::string& tag) = 0;
    // Delivers pending listener calls; the host calls it once per frame.
    virtual void pump() {}

    static SocialLogin& getInstance();
    // Null restores the service of a platform without social login.
    static void setInstance(std::unique_ptr<SocialLogin> service);
};

// For tests: the test plays the provider. Logins and graph requests are recorded; the test
// decides how each ends with finishLogin() and answerGraph().
class ScriptedSocialLogin final : public SocialLogin {
public:
    struct GraphRequest {
        std::string path;
        GraphMethod method;
        GraphParams params;
        std::string tag;
    };
    static ScriptedSocialLogin& install();

    void setListener(SocialLoginListener* l) override { listener = l; }
    bool isLoggedIn() override { return loggedIn; }
    void login(const std::vector<std::string>& permissions) override { logins.push_back(permissions); }
    void logout() override;
    std::string getAccessToken() override { return loggedIn ? accessToken : ""; }
    void requestGraph(const std::string& path, GraphMethod method, const GraphParams& params,
                      const std::string& tag) override {
        graphRequests.push_back({path, method, params, tag});
    }

    // Ends the pending login: success signs in with accessToken; failure changes nothing.
    void finishLogin(bool success, const std::string& message = "");
    void answerGraph(const std::string& tag, const std::string& reply);

    SocialLoginListener* listener = nullptr;
    bool loggedIn = false;
    std::string accessToken = "scripted-access-token";
    std::vector<std::vector<std::string>> logins;  // the permissions of each login
    std::vector<GraphRequest> graphRequests;
    int logouts = 0;
};

}  // namespace sdk
