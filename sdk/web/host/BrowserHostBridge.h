#pragma once
// The browser's stand-in for the phone host. Connectivity is the setting "internet" ("on" or
// "off") or, without it, the browser's own navigator.onLine. A page can show no local
// notification while it is closed, so notifications are only logged; message boxes are the
// browser's alert().
#include "sdk/host/HostBridge.h"

namespace sdk {

class BrowserHostBridge final : public HostBridge {
public:
    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    bool isConnectedToInternet() override;
    void showMessageBox(const std::string& title, const std::string& text) override;

private:
    bool reportedSetting_ = false;
};

}  // namespace sdk
