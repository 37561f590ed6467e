/*
 * Stamps each screen view or event with the time it was logged and passes it to keep(), which
 * sends it if start() has run and queues it otherwise. start() sets the ids, starts the page's
 * sender and then empties the queue in logging order. send() puts a hit into its wire form and
 * hands it to the page's JavaScript.
 */
#include "sdk/web/analytics/BrowserAnalytics.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "sdk/desktop/analytics/ClientId.h"

namespace sdk {
namespace {
std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The page's sender (hosts/web/page/analytics.js); a page without one (a test's own) sends nothing.
EM_JS(void, kelo_analytics_start, (int periodMs), {
    if (Module.keloAnalytics) Module.keloAnalytics.start(periodMs);
});
EM_JS(void, kelo_analytics_keep, (const char* hit), {
    if (Module.keloAnalytics) Module.keloAnalytics.keep(UTF8ToString(hit));
});
}  // namespace

void BrowserAnalytics::logScreen(const std::string& screen) { keep(analytics::Hit::screenView(screen, wallClockMs())); }

void BrowserAnalytics::logEvent(const std::string& category, const std::string& action, const std::string& label,
                                int value) {
    keep(analytics::Hit::event(category, action, label, value, wallClockMs()));
}

void BrowserAnalytics::start(int dispatchPeriodSeconds, const std::string& trackingId) {
    if (dispatchPeriodSeconds < 1) {
        // Only logs: the period itself is raised where it is used, so 0 becomes max(1, 0) * 1000 =
        // 1000 ms.
        engine::log("ANALYTICS: a dispatch period of %d s is too short; 1 s is used", dispatchPeriodSeconds);
    }
    // Both ids must be set before the queue is sent, since send() writes them into the hit and
    // drops it when the tracking id is empty.
    trackingId_ = trackingId;
    // The writable directory is the site's IndexedDB, read in before main(): one browser, one client.
    clientId_ = analytics::loadOrCreateClientId(engine::FileUtils::getInstance().getWritablePath());
    started_ = true;
    kelo_analytics_start(std::max(1, dispatchPeriodSeconds) * 1000);
    for (const analytics::Hit& hit : waiting_) send(hit);
    waiting_.clear();
}

void BrowserAnalytics::keep(const analytics::Hit& hit) {
    if (started_) return send(hit);
    // With 1000 hits waiting, the first goes and the new one joins the end, so the queue stays at
    // 1000.
    if (waiting_.size() >= kMaxWaiting) waiting_.erase(waiting_.begin());
    waiting_.push_back(hit);
}

void BrowserAnalytics::send(const analytics::Hit& hit) const {
    if (trackingId_.empty()) return;  // no property to count it for
    const std::string line = analytics::wireForm(hit, trackingId_, clientId_);
    if (line.size() > analytics::kMaxHitBytes) {
        engine::log("ANALYTICS: a hit of %zu bytes is longer than the collector takes; it is dropped", line.size());
        return;
    }
    // UTF8ToString copies the text during the call, so the page does not depend on this buffer
    // afterwards.
    kelo_analytics_keep(line.c_str());
}

}  // namespace sdk
