#include "sdk/ads/RewardedVideo.h"

namespace sdk {
namespace {
class NoAds final : public RewardedVideo {
public:
    void setListener(RewardedVideoListener*) override {}
    void removeListener(RewardedVideoListener*) override {}
    bool isAvailable(const std::string&) override { return false; }
    void show(const std::string&) override {}
};

std::unique_ptr<RewardedVideo>& current() {
    static std::unique_ptr<RewardedVideo> service = std::make_unique<NoAds>();
    return service;
}
}  // namespace

RewardedVideo& RewardedVideo::getInstance() { return *current(); }

void RewardedVideo::setInstance(std::unique_ptr<RewardedVideo> service) {
    current() = service ? std::move(service) : std::make_unique<NoAds>();
}

ScriptedRewardedVideo& ScriptedRewardedVideo::install() {
    auto service = std::make_unique<ScriptedRewardedVideo>();
    ScriptedRewardedVideo& ref = *service;
    setInstance(std::move(service));
    return ref;
}

void ScriptedRewardedVideo::finishWithReward(int reward) {
    const std::string location = shown.empty() ? kDefaultLocation : shown.back();
    if (listener) listener->onRewardedVideoReward(location, reward);
    if (listener) listener->onRewardedVideoClose(location);
}

void ScriptedRewardedVideo::closeWithoutReward() {
    if (listener) listener->onRewardedVideoClose(shown.empty() ? kDefaultLocation : shown.back());
}

}  // namespace sdk
