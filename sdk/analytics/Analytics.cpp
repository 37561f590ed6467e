/*
 * Passes the game's analytics calls to whichever service the shared slot holds: the dropping sink
 * at first, then the one given to setInstance or created by install.
 */
#include "sdk/analytics/Analytics.h"

#include "engine/ServiceSlot.h"

namespace sdk {
namespace {
class DroppingAnalytics final : public Analytics {
public:
    void logScreen(const std::string&) override {}
    void logEvent(const std::string&, const std::string&, const std::string&, int) override {}
};

using Slot = engine::ServiceSlot<Analytics, DroppingAnalytics>;
}  // namespace

Analytics& Analytics::getInstance() { return Slot::get(); }

void Analytics::setInstance(std::unique_ptr<Analytics> analytics) { Slot::set(std::move(analytics)); }

RecordingAnalytics& RecordingAnalytics::install() { return Slot::install<RecordingAnalytics>(); }

}  // namespace sdk
