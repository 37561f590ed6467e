#pragma once
// The desktop's stand-in for the phone host. Pending notifications are kept in
// "notifications.json" in the writable directory (nothing on the desktop shows them; the file is
// there to look at), and connectivity is the setting "internet" ("on" or "off") or, without it,
// whether the backend's address in the setting "backend_url" accepts a TCP connection. Message
// boxes are logged, and shown by the window host when it has installed a way to show them.
// Nothing reaches a screen reader: an SDL2 window exposes no accessibility tree and has no way to
// announce, so announcements are dropped (HostBridge's default).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "sdk/host/HostBridge.h"
#include "sdk/websocket/Url.h"

namespace sdk {

// Whether a TCP connection to the endpoint opens within the timeout, name look-up included.
bool canConnect(const Endpoint& endpoint, std::chrono::milliseconds timeout);

class DesktopHostBridge final : public HostBridge {
public:
    static constexpr const char* kFileName = "notifications.json";
    // How long a probe's answer is kept, and how long one may take.
    static constexpr std::chrono::seconds kProbeKept{5};
    static constexpr std::chrono::milliseconds kProbeTimeout{300};

    struct Pending {
        std::string text;
        std::int64_t due = 0;  // seconds since the epoch
    };
    using WallClock = std::function<std::int64_t()>;  // seconds since the epoch
    using Probe = std::function<bool(const Endpoint&)>;
    using MessageBox = std::function<void(const std::string& title, const std::string& text)>;

    // Tests pass their own clock and probe.
    DesktopHostBridge();
    DesktopHostBridge(WallClock wallClock, Probe probe);

    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    bool isConnectedToInternet() override;
    void showMessageBox(const std::string& title, const std::string& text) override;
    // Null: message boxes are only logged (no window to show them in).
    void setMessageBox(MessageBox show) { messageBox_ = std::move(show); }

    // What the file holds now; notifications already due are no longer pending.
    std::map<int, Pending> pending() const;

private:
    std::map<int, Pending> load() const;
    void store(const std::map<int, Pending>& pending) const;
    bool probeBackend();

    WallClock wallClock_;
    Probe probe_;
    MessageBox messageBox_;
    std::optional<bool> probed_;
    bool reportedSetting_ = false;
    std::chrono::steady_clock::time_point probedAt_;
};

}  // namespace sdk
