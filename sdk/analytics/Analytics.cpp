#include "sdk/analytics/Analytics.h"

namespace sdk {
namespace {
class DroppingAnalytics final : public Analytics {
public:
    void logScreen(const std::string&) override {}
    void logEvent(const std::string&, const std::string&, const std::string&, int) override {}
};

std::unique_ptr<Analytics>& current() {
    static std::unique_ptr<Analytics> analytics = std::make_unique<DroppingAnalytics>();
    return analytics;
}
}  // namespace

Analytics& Analytics::getInstance() { return *current(); }

void Analytics::setInstance(std::unique_ptr<Analytics> analytics) {
    current() = analytics ? std::move(analytics) : std::make_unique<DroppingAnalytics>();
}

RecordingAnalytics& RecordingAnalytics::install() {
    auto recorder = std::make_unique<RecordingAnalytics>();
    RecordingAnalytics& ref = *recorder;
    setInstance(std::move(recorder));
    return ref;
}

}  // namespace sdk
