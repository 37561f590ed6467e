/*
 * Holds the current ad service in a shared slot, with a service that has no ads as the fallback,
 * and lets tests play out how a viewer ended an ad.
 */
#include "sdk/ads/RewardedVideo.h"

#include "engine/ServiceSlot.h"

namespace sdk {
namespace {
class NoAds final : public RewardedVideo {
public:
    void setListener(RewardedVideoListener*) override {}
    void removeListener(RewardedVideoListener*) override {}
    bool isAvailable(const std::string&) override { return false; }
    void show(const std::string&) override {}
};

using Slot = engine::ServiceSlot<RewardedVideo, NoAds>;
}  // namespace

RewardedVideo& RewardedVideo::getInstance() { return Slot::get(); }

void RewardedVideo::setInstance(std::unique_ptr<RewardedVideo> service) { Slot::set(std::move(service)); }

ScriptedRewardedVideo& ScriptedRewardedVideo::install() { return Slot::install<ScriptedRewardedVideo>(); }

void ScriptedRewardedVideo::finishWithReward(int reward) {
    const std::string location = shown.empty() ? kDefaultLocation : shown.back();
    // The location is a copy and the listener is tested again before the close report, because the
    // reward handler may call show(), which can reallocate shown, or remove itself.
    if (listener) listener->onRewardedVideoReward(location, reward);
    if (listener) listener->onRewardedVideoClose(location);
}

void ScriptedRewardedVideo::closeWithoutReward() {
    if (listener) listener->onRewardedVideoClose(shown.empty() ? kDefaultLocation : shown.back());
}

}  // namespace sdk
