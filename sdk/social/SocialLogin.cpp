#include "sdk/social/SocialLogin.h"

#include "engine/ServiceSlot.h"

namespace sdk {
namespace {
class NoSocialLogin final : public SocialLogin {
public:
    bool isAvailable() const override { return false; }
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
        // The list is emptied before any call, so a request the listener makes inside onAPI waits
        // for the next pump() and cannot disturb this loop.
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

using Slot = engine::ServiceSlot<SocialLogin, NoSocialLogin>;
}  // namespace

SocialLogin& SocialLogin::getInstance() { return Slot::get(); }

void SocialLogin::setInstance(std::unique_ptr<SocialLogin> service) { Slot::set(std::move(service)); }

ScriptedSocialLogin& ScriptedSocialLogin::install() { return Slot::install<ScriptedSocialLogin>(); }

// The listener is not told, and a logout with nobody signed in is counted too.
void ScriptedSocialLogin::logout() {
    ++logouts;
    loggedIn = false;
}

void ScriptedSocialLogin::finishLogin(bool success, const std::string& message) {
    // Set before the call, so a listener that asks for the token inside onLogin already gets it.
    if (success) loggedIn = true;
    if (listener) listener->onLogin(success, message);
}

void ScriptedSocialLogin::answerGraph(const std::string& tag, const std::string& reply) {
    if (listener) listener->onAPI(tag, reply);
}

}  // namespace sdk
