#pragma once
// The browser's stand-in for the phone host. Connectivity is the setting "internet" ("on" or
// "off") or, without it, the browser's own navigator.onLine. A page can show no local
// notification while it is closed, so notifications are only logged; message boxes are the
// browser's alert(). What the screen reader should say goes to a polite ARIA live region the
// bridge adds to the page (the game itself is a canvas, which says nothing).
#include "sdk/host/HostBridge.h"

namespace sdk {

class BrowserHostBridge final : public HostBridge {
public:
    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    bool isConnectedToInternet() override;
    void showMessageBox(const std::string& title, const std::string& text) override;
    void announceForAccessibility(const std::string& text) override;

private:
    bool reportedSetting_ = false;
};

}  // namespace sdk
