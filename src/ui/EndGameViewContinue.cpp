// [SECTION] continue offers: paying with gems, the rewarded video, and granting the continue.
#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/Log.h"
#include "player/Player.h"
#include "sdk/analytics/Analytics.h"
#include "ui/EndGameView.h"
#include "ui/WarningView.h"

using namespace engine;

// The tag is the amount the offer gives on this level; an amount that is neither the video's
// nor the small pack's is the large pack.
const ContinueOffer& EndGameView::offerForTag(int tag) const {
    for (size_t i = 0; i + 1 < kContinueOffers.size(); ++i) {
        if (kContinueOffers[i].amountFor(level->gameType) == tag) return kContinueOffers[i];
    }
    return kContinueOffers.back();
}

void EndGameView::takeOffer(const ContinueOffer& offer) {
    if (!continueAllowed) return;
    if (offer.gemCost == 0) {
        userWatchesVideo();
        return;
    }
    Player* player = Player::getInstance();
    if (player->profileInfo().gem < offer.gemCost) {
        showNotEnoughGems();
        return;
    }
    player->addGem(-offer.gemCost);
    grantContinue(offer.kind);
}

bool EndGameView::grantContinue(int kind) {
    if (!continueAllowed) return false;
    setPageButtonsTouchable(false);
    continueAllowed = false;
    gameScene->continueGame(kind);
    return true;
}

// The not-enough-gems warning, centred on the dialog's parent (where the dialog sits too); the
// level stays paused behind it.
void EndGameView::showNotEnoughGems() {
    if (Node* parent = getParent()) WarningView::showOn(parent, WarningType::NO_SALT);
}

std::string EndGameView::levelLabelText() const { return levelLabel(level->mapId, level->levelId); }

void EndGameView::userWatchesVideo() {
    // A video whose reward could not be granted is not shown.
    if (!level || !continueAllowed) return;
    sdk::RewardedVideo& ads = sdk::RewardedVideo::getInstance();
    ads.setListener(this);
    if (!ads.isAvailable(sdk::RewardedVideo::kDefaultLocation)) return;
    ads.show(sdk::RewardedVideo::kDefaultLocation);
    sdk::Analytics::getInstance().logEvent("AD_EVENT", "Video_Ad_Begin", levelLabelText(), 1);
}

void EndGameView::onRewardedVideoReward(const std::string&, int) { rewardEarned = true; }

void EndGameView::onRewardedVideoClose(const std::string&) {
    log("closed");
    if (!rewardEarned) return;
    rewardEarned = false;
    // Not when a continue was already granted (gems paid while the video ran).
    if (grantContinue(kContinueOffers[0].kind)) {
        sdk::Analytics::getInstance().logEvent("AD_EVENT", "Video_Ad_Success", levelLabelText(), 1);
    }
}
