#pragma once
// Analytics in a browser. Each screen view and event becomes its measurement-protocol hit here
// (the desktop's form, AnalyticsHit.h, with the client id kept in the writable directory) and is
// handed at once to the page's sender (hosts/web/page/analytics.js), which keeps the hits in the
// site's IndexedDB until the page's own server's /batch has taken them: batched every dispatch
// period, when the network comes back, and through navigator.sendBeacon when the page hides.
//
// Hits logged before start() wait here (at most kMaxWaiting, the oldest dropped), since they
// need the tracking id.
#include <string>
#include <vector>

#include "sdk/analytics/Analytics.h"
#include "sdk/desktop/analytics/AnalyticsHit.h"

namespace sdk {

class BrowserAnalytics final : public Analytics {
public:
    static constexpr std::size_t kMaxWaiting = 1000;

    void logScreen(const std::string& screen) override;
    void logEvent(const std::string& category, const std::string& action, const std::string& label, int value) override;
    void start(int dispatchPeriodSeconds, const std::string& trackingId) override;

private:
    void keep(const analytics::Hit& hit);
    void send(const analytics::Hit& hit) const;

    bool started_ = false;
    std::string trackingId_;
    std::string clientId_;
    std::vector<analytics::Hit> waiting_;
};

}  // namespace sdk
