/*
 * Ties HostBridge's static accessors to one service slot, whose fallback is a bridge that ignores
 * notifications and reports no connection, and holds the recorder's bookkeeping.
 */
#include "sdk/host/HostBridge.h"

#include "engine/ServiceSlot.h"

namespace sdk {
namespace {
class AbsentHostBridge final : public HostBridge {
public:
    void showLocalNotification(const std::string&, int, int) override {}
    void cancelLocalNotification(int) override {}
    bool isConnectedToInternet() override { return false; }
};

using Slot = engine::ServiceSlot<HostBridge, AbsentHostBridge>;
}  // namespace

HostBridge& HostBridge::getInstance() { return Slot::get(); }

void HostBridge::setInstance(std::unique_ptr<HostBridge> bridge) { Slot::set(std::move(bridge)); }

RecordingHostBridge& RecordingHostBridge::install() { return Slot::install<RecordingHostBridge>(); }

void RecordingHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    // The id comes first here, unlike in the parameters: id 1 after 86400 s gives "show 1 86400".
    calls.push_back("show " + std::to_string(id) + " " + std::to_string(delaySeconds));
    pending[id] = {text, delaySeconds};
}

void RecordingHostBridge::cancelLocalNotification(int id) {
    // Recorded even when nothing is pending under id.
    calls.push_back("cancel " + std::to_string(id));
    pending.erase(id);
}

}  // namespace sdk
