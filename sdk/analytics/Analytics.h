#pragma once
// Analytics as the game sees it: screen views and events (category, action, label, value).
// Calls never fail and never block; delivery is the implementation's business.
//
// start() begins the session: what is logged is sent every dispatch period for the given
// tracking (property) id. Calls logged before it wait for the first dispatch.
//
// Until one is installed, a sink that drops everything stands in.
#include <memory>
#include <string>
#include <vector>

namespace sdk {

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void logScreen(const std::string& screen) = 0;
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value) = 0;
    // Once at start-up. A service that sends nothing needs no session.
    virtual void start(int dispatchPeriodSeconds, const std::string& trackingId) {}

    static Analytics& getInstance();
    // Null restores the dropping sink.
    static void setInstance(std::unique_ptr<Analytics> analytics);
};

// Keeps every call, for tests.
class RecordingAnalytics final : public Analytics {
public:
    struct Event {
        std::string category, action, label;
        int value;
        bool operator==(const Event& o) const {
            return category == o.category && action == o.action && label == o.label && value == o.value;
        }
    };
    static RecordingAnalytics& install();

    void logScreen(const std::string& screen) override { screens.push_back(screen); }
    void logEvent(const std::string& category, const std::string& action, const std::string& label, int value) override {
        events.push_back({category, action, label, value});
    }
    void start(int periodSeconds, const std::string& id) override {
        ++starts;
        dispatchPeriodSeconds = periodSeconds;
        trackingId = id;
    }

    std::vector<std::string> screens;
    std::vector<Event> events;
    int starts = 0;
    int dispatchPeriodSeconds = 0;
    std::string trackingId;
};

}  // namespace sdk
