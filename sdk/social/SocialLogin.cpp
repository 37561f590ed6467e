#include "sdk/social/SocialLogin.h"

namespace sdk {
namespace {
class NoSocialLogin final : public SocialLogin {
public:
    void setListener(SocialLoginListener* l) override { listener_ = l; }
    bool isLoggedIn() override { return false; }
    void login(const std::vector<std::string>&) override { ++refusedLogins_; }
    void logout() override {}
    std::string getAccessToken() override { return ""; }
    void requestGraph(const std::string&, GraphMethod, const GraphParams&, const std::string& tag) override {
        failedRequests_.push_back(tag);
    }
    void pump() override {
        for (; refusedLogins_ > 0; --refusedLogins_) {
            if (listener_) listener_->onLogin(false, "social login is not available on this platform");
        }
        std::vector<std::string> tags;
        tags.swap(failedRequests_);
        for (const auto& tag : tags) {
            if (listener_) listener_->onAPI(tag, R"({"error":{"message":"social login is not available"}})");
        }
    }

private:
    SocialLoginListener* listener_ = nullptr;
    int refusedLogins_ = 0;
    std::vector<std::string> failedRequests_;
};

std::unique_ptr<SocialLogin>& current() {
    static std::unique_ptr<SocialLogin> service = std::make_unique<NoSocialLogin>();
    return service;
}
}  // namespace

SocialLogin& SocialLogin::getInstance() { return *current(); }

void SocialLogin::setInstance(std::unique_ptr<SocialLogin> service) {
    current() = service ? std::move(service) : std::make_unique<NoSocialLogin>();
}

ScriptedSocialLogin& ScriptedSocialLogin::install() {
    auto service = std::make_unique<ScriptedSocialLogin>();
    ScriptedSocialLogin& ref = *service;
    setInstance(std::move(service));
    return ref;
}

void ScriptedSocialLogin::logout() {
    ++logouts;
    loggedIn = false;
}

void ScriptedSocialLogin::finishLogin(bool success, const std::string& message) {
    if (success) loggedIn = true;
    if (listener) listener->onLogin(success, message);
}

void ScriptedSocialLogin::answerGraph(const std::string& tag, const std::string& reply) {
    if (listener) listener->onAPI(tag, reply);
}

}  // namespace sdk
