#include "sdk/desktop/ads/HouseVideo.h"

#include <climits>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "sdk/desktop/ads/HouseVideoOverlay.h"

namespace sdk {

// The overlay is not removed here: this may run at the end of the process, after the engine's
// pools are gone. It goes with its scene and tells no one.
HouseVideo::~HouseVideo() {
    if (overlay_) overlay_->forgetFinished();
}

void HouseVideo::removeListener(RewardedVideoListener* listener) {
    if (listener_ == listener) listener_ = nullptr;
}

bool HouseVideo::isAvailable(const std::string&) {
    return !overlay_ && engine::Settings::getInstance().getString(kSetting) != "off";
}

void HouseVideo::show(const std::string& location) {
    if (!isAvailable(location)) {
        engine::log("ADS: no house video to show at %s", location.c_str());
        return;
    }
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("ADS: no running scene to show the house video on");
        return;
    }
    overlay_ = HouseVideoOverlay::create([this](bool rewarded) { ended(rewarded); });
    showing_ = location;
    scene->addChild(overlay_, INT_MAX);
}

void HouseVideo::ended(bool rewarded) {
    overlay_ = nullptr;
    endings_.push_back({showing_, rewarded});
}

void HouseVideo::pump() {
    std::vector<Ending> endings;
    endings.swap(endings_);
    for (const Ending& ending : endings) {
        // Looked up before each call: a listener may go away when it hears of the reward.
        if (ending.rewarded && listener_) listener_->onRewardedVideoReward(ending.location, kReward);
        if (listener_) listener_->onRewardedVideoClose(ending.location);
    }
}

}  // namespace sdk
