/*
 * Buffers analytics hits in memory and passes them in groups to a dispatcher, whose worker does
 * the file and network work. Logging calls stamp a hit with the wall clock and store it through
 * keep(), which bounds the buffer; the timer set by start() and the destructor both empty it
 * through dispatchNow(). The buffer has no lock, so all of these must run on one thread.
 */
#include "sdk/desktop/analytics/DesktopAnalytics.h"

#include <algorithm>
#include <chrono>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/desktop/net/TlsClient.h"

namespace sdk {
namespace {
constexpr const char* kDispatchTimer = "analytics dispatch";

std::int64_t wallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

engine::Scheduler& scheduler() { return *engine::Director::getInstance()->getScheduler(); }
}  // namespace

DesktopAnalytics::Options DesktopAnalytics::optionsFromSettings() {
    Options options;
    options.directory = engine::FileUtils::getInstance().getWritablePath();
    options.endpoint = engine::Settings::getInstance().getString(kEndpointSetting);
    options.caFile = engine::Settings::getInstance().getString(net::kCaFileSetting);
    return options;
}

DesktopAnalytics::DesktopAnalytics(Options options) : dispatcher_(std::move(options)) {}

DesktopAnalytics::~DesktopAnalytics() {
    // The timer's callback captures this, so it must go before the members do. The last hits are
    // then handed over while dispatcher_ still exists; its destructor, run after this body, sends
    // them.
    scheduler().unschedule(this, kDispatchTimer);
    dispatchNow();
}

void DesktopAnalytics::logScreen(const std::string& screen) { keep(analytics::Hit::screenView(screen, wallClockMs())); }

void DesktopAnalytics::logEvent(const std::string& category, const std::string& action, const std::string& label,
                                int value) {
    keep(analytics::Hit::event(category, action, label, value, wallClockMs()));
}

void DesktopAnalytics::start(int dispatchPeriodSeconds, const std::string& trackingId) {
    if (dispatchPeriodSeconds < 1) {
        engine::log("ANALYTICS: a dispatch period of %d s is too short; 1 s is used", dispatchPeriodSeconds);
    }
    // Read at dispatch, not when a hit is logged, so hits kept before start() also go out under
    // this id.
    trackingId_ = trackingId;
    const float period = static_cast<float>(std::max(1, dispatchPeriodSeconds));
    // No node: the timer runs whatever scene is showing. Starting again only changes its timing.
    scheduler().schedule([this](float) { dispatchNow(); }, this, nullptr, period, engine::Scheduler::kRepeatForever, 0,
                         kDispatchTimer);
}

void DesktopAnalytics::dispatchNow() {
    if (waiting_.empty()) return;
    dispatcher_.hand(std::move(waiting_), trackingId_);
    // A moved-from vector has unspecified contents; clearing makes it empty for the next hits.
    waiting_.clear();
}

void DesktopAnalytics::keep(analytics::Hit hit) {
    if (waiting_.size() >= kMaxWaiting) {
        if (!reportedOverflow_) {
            engine::log("ANALYTICS: %zu hits wait for a dispatch; the oldest are dropped", kMaxWaiting);
            reportedOverflow_ = true;
        }
        // At 1000 waiting, one leaves and one is added, so the size stays 1000.
        waiting_.erase(waiting_.begin());
    }
    waiting_.push_back(std::move(hit));
}

}  // namespace sdk
