#include "sdk/host/HostBridge.h"

namespace sdk {
namespace {
class AbsentHostBridge final : public HostBridge {
public:
    void showLocalNotification(const std::string&, int, int) override {}
    void cancelLocalNotification(int) override {}
    bool isConnectedToInternet() override { return false; }
};

std::unique_ptr<HostBridge>& current() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<AbsentHostBridge>();
    return bridge;
}
}  // namespace

HostBridge& HostBridge::getInstance() { return *current(); }

void HostBridge::setInstance(std::unique_ptr<HostBridge> bridge) {
    current() = bridge ? std::move(bridge) : std::make_unique<AbsentHostBridge>();
}

RecordingHostBridge& RecordingHostBridge::install() {
    auto bridge = std::make_unique<RecordingHostBridge>();
    RecordingHostBridge& ref = *bridge;
    setInstance(std::move(bridge));
    return ref;
}

void RecordingHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    calls.push_back("show " + std::to_string(id) + " " + std::to_string(delaySeconds));
    pending[id] = {text, delaySeconds};
}

void RecordingHostBridge::cancelLocalNotification(int id) {
    calls.push_back("cancel " + std::to_string(id));
    pending.erase(id);
}

}  // namespace sdk
