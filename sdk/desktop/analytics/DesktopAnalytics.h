#pragma once
// Analytics on the desktop. Screen views and events wait in memory and are handed to a worker
// thread every dispatch period (an engine timer, so it follows the frame loop's clock); the
// worker appends them to "analytics.log" in the writable directory and sends them, in the
// measurement protocol's batch form, to the endpoint in the setting "analytics_endpoint"
// (a plain http:// URL of the batch path; empty sends nothing). See AnalyticsDispatcher.h.
//
// Until start() nothing is dispatched; at most kMaxWaiting hits wait (the oldest are dropped).
// Destroying it hands over what still waits and lets the worker finish.
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"
#include "sdk/desktop/analytics/AnalyticsDispatcher.h"
#include "sdk/desktop/analytics/AnalyticsHit.h"

namespace sdk {

class DesktopAnalytics final : public Analytics {
public:
    static constexpr const char* kEndpointSetting = "analytics_endpoint";
    static constexpr std::size_t kMaxWaiting = 1000;
    using Options = analytics::Dispatcher::Options;

    // The writable directory and the endpoint setting.
    static Options optionsFromSettings();

    explicit DesktopAnalytics(Options options);
    ~DesktopAnalytics() override;

    void logScreen(const std::string& screen) override;
    void logEvent(const std::string& category, const std::string& action, const std::string& label, int value) override;
    // Dispatches every `dispatchPeriodSeconds` (at least 1) for the property `trackingId`.
    void start(int dispatchPeriodSeconds, const std::string& trackingId) override;

    // Hands what waits to the worker now, as the end of a dispatch period does.
    void dispatchNow();
    // Blocks until the worker has written and sent everything handed to it (tests, tools).
    void waitUntilIdle() { dispatcher_.waitUntilIdle(); }

private:
    void keep(analytics::Hit hit);

    std::vector<analytics::Hit> waiting_;
    std::string trackingId_;
    bool reportedOverflow_ = false;
    analytics::Dispatcher dispatcher_;
};

}  // namespace sdk
