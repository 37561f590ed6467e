#pragma once
// Rewarded video ads. The game asks whether an ad is available at a location and shows it; the
// listener hears, in this order, a reward report (only when the viewer earned it) and the close
// report. All listener calls arrive on the main thread, from the frame loop, never from inside
// show().
//
// Until one is installed, a service with no ads stands in: nothing is ever available.
#include <memory>
#include <string>
#include <vector>

namespace sdk {

class RewardedVideoListener {
public:
    virtual ~RewardedVideoListener() = default;
    virtual void onRewardedVideoReward(const std::string& location, int reward) = 0;
    virtual void onRewardedVideoClose(const std::string& location) = 0;
};

class RewardedVideo {
public:
    static constexpr const char* kDefaultLocation = "Default";

    virtual ~RewardedVideo() = default;
    // Once at start-up, before anything else is asked. A service with nothing to load or cache
    // ignores both.
    virtual void init() {}
    // On: the service fetches the next ad by itself after each one is shown.
    virtual void setAutoCacheAds(bool on) {}
    virtual void setListener(RewardedVideoListener* listener) = 0;
    // Forgets the listener only if it is the current one.
    virtual void removeListener(RewardedVideoListener* listener) = 0;
    virtual bool isAvailable(const std::string& location) = 0;
    virtual void show(const std::string& location) = 0;
    // Delivers pending listener calls; the host calls it once per frame.
    virtual void pump() {}

    static RewardedVideo& getInstance();
    // Null restores the service with no ads.
    static void setInstance(std::unique_ptr<RewardedVideo> service);
};

// For tests: availability is set by the test; show() records the request, and the test decides
// what the viewer did with finishWithReward() or closeWithoutReward().
class ScriptedRewardedVideo final : public RewardedVideo {
public:
    static ScriptedRewardedVideo& install();

    void setListener(RewardedVideoListener* l) override { listener = l; }
    void removeListener(RewardedVideoListener* l) override {
        if (listener == l) listener = nullptr;
    }
    bool isAvailable(const std::string&) override { return available; }
    void show(const std::string& location) override { shown.push_back(location); }

    void finishWithReward(int reward = 1);
    void closeWithoutReward();

    bool available = false;
    RewardedVideoListener* listener = nullptr;
    std::vector<std::string> shown;
};

}  // namespace sdk
