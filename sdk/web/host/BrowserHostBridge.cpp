/*
 * Answers the host's questions with what a web page offers: navigator.onLine for connectivity, an
 * alert for message boxes, and only a log line for notifications. The setting internet, when on or
 * off, overrides the browser.
 */
#include "sdk/web/host/BrowserHostBridge.h"

#include <emscripten/emscripten.h>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

EM_JS(int, browserIsOnline, (), { return navigator.onLine ? 1 : 0; });

EM_JS(void, browserAlert, (const char* text), { window.alert(UTF8ToString(text)); });

}  // namespace

namespace sdk {

void BrowserHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    engine::log("HOST: notification %d in %d s is not shown in a browser: %s", id, delaySeconds, text.c_str());
}

void BrowserHostBridge::cancelLocalNotification(int id) {}

bool BrowserHostBridge::isConnectedToInternet() {
    const std::string setting = engine::Settings::getInstance().getString("internet");
    if (setting == "on") return true;
    if (setting == "off") return false;
    if (!setting.empty() && !reportedSetting_) {
        engine::log("CONNECTIVITY: setting internet is neither on nor off; asking the browser");
        reportedSetting_ = true;
    }
    // navigator.onLine can be true while the internet is out of reach, so a true here promises no
    // more than a network connection.
    return browserIsOnline() != 0;
}

void BrowserHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    engine::log("HOST: message box [%s] %s", title.c_str(), text.c_str());
    // alert() takes a single text, so the title goes on top, a blank line apart; it blocks the
    // page until the player closes it.
    browserAlert((title + "\n\n" + text).c_str());
}

}  // namespace sdk
