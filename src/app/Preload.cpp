#include "app/Preload.h"

#include "engine/Director.h"
#include "engine/Settings.h"
#include "engine/SpriteFrame.h"
#include "sdk/ads/RewardedVideo.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/review/ReviewPrompt.h"
#include "sdk/social/SocialLogin.h"
#include "services/FBHelper.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"

namespace pre {
namespace {
constexpr int kAnalyticsDispatchSeconds = 30;
constexpr const char* kTrackingIdSetting = "analytics_tracking_id";

// Identifies the pump's per-frame update; registering it again replaces it.
const char kServicePump = 0;

// The services answer their listeners only from pump(). They are looked up every frame, since a
// service may be replaced after start-up.
void pumpServicesEveryFrame() {
    engine::Director::getInstance()->getScheduler()->scheduleUpdate(
        [](float) {
            sdk::RewardedVideo::getInstance().pump();
            sdk::SocialLogin::getInstance().pump();
        },
        &kServicePump, nullptr, 0, true);
}

void startOutsideServices() {
    sdk::RewardedVideo& video = sdk::RewardedVideo::getInstance();
    video.init();
    video.setAutoCacheAds(true);
    // Makes the game's Facebook helper the social-login service's listener from the start.
    FBHelper::getInstance();
    sdk::Analytics::getInstance().start(kAnalyticsDispatchSeconds,
                                        engine::Settings::getInstance().getString(kTrackingIdSetting));
    sdk::ReviewPrompt& review = sdk::ReviewPrompt::getInstance();
    review.init();
    review.setTitle(Localization::getInstance()->localize("RATE_US_TITLE"));
    pumpServicesEveryFrame();
}
}  // namespace

void preloadFiles() {
    SoundPlayer::getInstance()->preloadSounds();
    // Creating the instance loads the language table, which later steps rely on.
    Localization::getInstance();
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : {"sheets/mapScene.plist", "sheets/foods.plist", "sheets/foods2.plist",
                              "sheets/veggies.plist", "sheets/ingameComponents.plist"}) {
        frames.addSpriteFramesWithFile(sheet);
    }
    startOutsideServices();
}

}  // namespace pre
