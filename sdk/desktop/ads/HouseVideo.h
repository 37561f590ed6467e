#pragma once
// The desktop's rewarded video: an in-game house video (HouseVideoOverlay) over the running
// scene. It is available whenever the setting "house_video" is not "off" and no video is
// already showing. Its end reaches the listener from pump(), in the frame loop: a reward report
// (the video was watched to the end), then the close report.
#include <string>
#include <vector>

#include "sdk/ads/RewardedVideo.h"

namespace sdk {

class HouseVideoOverlay;

class HouseVideo final : public RewardedVideo {
public:
    static constexpr const char* kSetting = "house_video";
    static constexpr int kReward = 1;

    ~HouseVideo() override;

    void setListener(RewardedVideoListener* listener) override { listener_ = listener; }
    void removeListener(RewardedVideoListener* listener) override;
    bool isAvailable(const std::string& location) override;
    // Shows the overlay on the running scene; without one (or while a video shows) it is logged
    // and nothing happens.
    void show(const std::string& location) override;
    void pump() override;

    // The video on screen, or null.
    HouseVideoOverlay* getOverlay() const { return overlay_; }

private:
    struct Ending {
        std::string location;
        bool rewarded;
    };
    void ended(bool rewarded);

    RewardedVideoListener* listener_ = nullptr;
    HouseVideoOverlay* overlay_ = nullptr;
    std::string showing_;          // the location of the video on screen
    std::vector<Ending> endings_;  // waiting for pump()
};

}  // namespace sdk
