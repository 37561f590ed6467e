// The launch starts the four outside services in their order (rewarded video, Facebook,
// analytics, review prompt) and pumps the ones that answer listeners once every frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "engine/Device.h"
#include "engine/Settings.h"
#include "sdk/ads/RewardedVideo.h"
#include "sdk/analytics/Analytics.h"
#include "sdk/host/HostBridge.h"
#include "sdk/review/ReviewPrompt.h"
#include "sdk/social/SocialLogin.h"
#include "services/Localization.h"
#include "support/game/SceneFixture.h"

namespace {
using Journal = std::vector<std::string>;

// Each service writes what it is asked into one journal, so their order shows.
class JournalVideo final : public sdk::RewardedVideo {
public:
    explicit JournalVideo(Journal& journal) : journal_(journal) {}
    void init() override { journal_.push_back("video init"); }
    // The flag goes into the text, so switching auto cache off would leave a different entry and
    // fail the journal comparison.
    void setAutoCacheAds(bool on) override { journal_.push_back(on ? "video auto cache on" : "video auto cache off"); }
    void setListener(sdk::RewardedVideoListener*) override {}
    void removeListener(sdk::RewardedVideoListener*) override {}
    bool isAvailable(const std::string&) override { return false; }
    void show(const std::string&) override {}
    // Pumps are counted rather than journalled, since they recur with the frames and would break
    // the exact comparison of the launch order.
    void pump() override { ++pumps; }
    int pumps = 0;

private:
    // Refers to the fixture's journal and does not own it, so the service must not be called after
    // the fixture is gone.
    Journal& journal_;
};

class JournalSocial final : public sdk::SocialLogin {
public:
    explicit JournalSocial(Journal& journal) : journal_(journal) {}
    void setListener(sdk::SocialLoginListener* listener) override {
        // Clearing the listener with null leaves no entry, so only a real registration counts as
        // the start of this service.
        if (listener) journal_.push_back("social listener");
    }
    bool isLoggedIn() override { return false; }
    void login(const std::vector<std::string>&) override {}
    void logout() override {}
    std::string getAccessToken() override { return ""; }
    void requestGraph(const std::string&, sdk::GraphMethod, const sdk::GraphParams&, const std::string&) override {}
    void pump() override { ++pumps; }
    int pumps = 0;

private:
    Journal& journal_;
};

class JournalAnalytics final : public sdk::Analytics {
public:
    explicit JournalAnalytics(Journal& journal) : journal_(journal) {}
    void logScreen(const std::string&) override {}
    void logEvent(const std::string&, const std::string&, const std::string&, int) override {}
    // Folds both arguments into one entry: start(30, "UA-98765432-1") is written as "analytics
    // start 30 UA-98765432-1".
    void start(int period, const std::string& trackingId) override {
        journal_.push_back("analytics start " + std::to_string(period) + " " + trackingId);
    }

private:
    Journal& journal_;
};

class JournalReview final : public sdk::ReviewPrompt {
public:
    explicit JournalReview(Journal& journal) : journal_(journal) {}
    void init() override { journal_.push_back("review init"); }
    void setTitle(const std::string& title) override { journal_.push_back("review title " + title); }

private:
    Journal& journal_;
};

// Hands the service to the interface's global slot and returns it as its concrete type, so a test
// can still read counters such as pumps. Stop using the reference once another service is
// installed for the same interface.
template <typename Service, typename Interface>
Service& installInto(std::unique_ptr<Service> service) {
    // Taken before the move, because the pointer is null afterwards.
    Service& ref = *service;
    Interface::setInstance(std::move(service));
    return ref;
}

class PreloadServicesTest : public SceneFixture {
protected:
    // Installed while the fixture is constructed, so the bridge is in place before SetUp runs.
    sdk::RecordingHostBridge& host = sdk::RecordingHostBridge::install();
    Journal journal;

    void SetUp() override {
        SceneFixture::SetUp();
        Localization::resetInstance();
    }
    void TearDown() override {
        // The journal services refer to a member of this fixture, so they are taken out while that
        // member still exists.
        sdk::RewardedVideo::setInstance(nullptr);
        sdk::SocialLogin::setInstance(nullptr);
        sdk::Analytics::setInstance(nullptr);
        sdk::ReviewPrompt::setInstance(nullptr);
        sdk::HostBridge::setInstance(nullptr);
        // Settings and device language are shared by the whole process and the tests change both.
        // The localisation is reset after the language, so no text from a Turkish round carries
        // over.
        engine::Settings::getInstance().load();
        engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
        Localization::resetInstance();
        SceneFixture::TearDown();
    }
    // Call this before launch(), which talks to whatever services are installed at that moment.
    void installJournals() {
        installInto<JournalVideo, sdk::RewardedVideo>(std::make_unique<JournalVideo>(journal));
        installInto<JournalSocial, sdk::SocialLogin>(std::make_unique<JournalSocial>(journal));
        installInto<JournalAnalytics, sdk::Analytics>(std::make_unique<JournalAnalytics>(journal));
        installInto<JournalReview, sdk::ReviewPrompt>(std::make_unique<JournalReview>(journal));
    }
};

TEST_F(PreloadServicesTest, LaunchStartsVideoThenFacebookThenAnalyticsThenTheReviewPrompt) {
    engine::Settings::getInstance().set("analytics_tracking_id", "UA-98765432-1");
    installJournals();
    GameApp app(1);
    ASSERT_TRUE(app.launch());
    const std::string title = Localization::getInstance()->localize("RATE_US_TITLE");
    // Without this check a missing text would go unnoticed, as the expected journal below is built
    // from the same localised title.
    EXPECT_NE(title, "RATE_US_TITLE") << "the title is the localised text, not its key";
    EXPECT_EQ(journal, (Journal{"video init", "video auto cache on", "social listener",
                                "analytics start 30 UA-98765432-1", "review init", "review title " + title}));
}

TEST_F(PreloadServicesTest, VideoAndSocialLoginArePumpedOncePerFrameHoweverOftenTheGameLaunches) {
    auto& video = installInto<JournalVideo, sdk::RewardedVideo>(std::make_unique<JournalVideo>(journal));
    auto& social = installInto<JournalSocial, sdk::SocialLogin>(std::make_unique<JournalSocial>(journal));
    GameApp app(1);
    app.launch();
    // If a second launch added a second pump, each frame would count twice and the checks below
    // would see 10 instead of 5.
    app.launch();
    // Drops pumps counted during the launches, so only the frames stepped next are measured: 0.5 s
    // in steps of 0.1 s makes 5.
    video.pumps = social.pumps = 0;
    runtime.step(0.5, 0.1);
    EXPECT_EQ(video.pumps, 5);
    EXPECT_EQ(social.pumps, 5);

    // A service installed later is the one pumped.
    auto& later = installInto<JournalVideo, sdk::RewardedVideo>(std::make_unique<JournalVideo>(journal));
    // Passes only if the pump looks up the current service in each frame instead of keeping the
    // one it found at launch.
    runtime.frame();
    EXPECT_EQ(later.pumps, 1);
}

TEST_F(PreloadServicesTest, TheTrackerComesFromTheSettingAndTheTitleFollowsTheDeviceLanguage) {
    struct Case {
        engine::LanguageType language;
        const char* trackingId;
    };
    std::vector<std::string> titles;
    for (const Case& c :
         {Case{engine::LanguageType::ENGLISH, "UA-11111111-1"}, Case{engine::LanguageType::TURKISH, "UA-22222222-2"}}) {
        // The language is set before the localisation is reset, so the texts used by this round's
        // launch belong to this round's language.
        engine::Device::setCurrentLanguage(c.language);
        Localization::resetInstance();
        engine::Settings::getInstance().set("analytics_tracking_id", c.trackingId);
        // New recorders for each round, so one start is expected both times although the test
        // launches twice.
        auto& analytics = sdk::RecordingAnalytics::install();
        auto& review = sdk::RecordingReviewPrompt::install();
        GameApp app(1);
        app.launch();
        EXPECT_EQ(analytics.starts, 1);
        EXPECT_EQ(analytics.dispatchPeriodSeconds, 30);
        EXPECT_EQ(analytics.trackingId, c.trackingId);
        const std::string title = Localization::getInstance()->localize("RATE_US_TITLE");
        EXPECT_EQ(review.calls, (std::vector<std::string>{"init", "title " + title}));
        titles.push_back(title);
    }
    // Each round compares the title with the same lookup, so a title that ignored the language
    // would pass both; only this comparison catches it.
    EXPECT_NE(titles[0], titles[1]);
}

}  // namespace
