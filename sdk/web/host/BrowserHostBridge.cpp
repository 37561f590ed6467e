/*
 * Answers the game's host requests inside a web page, through small JavaScript functions. Message
 * boxes and screen reader announcements go to the page, while a notification is only logged.
 * Connectivity follows the "internet" setting when it is on or off, and the browser otherwise.
 */
#include "sdk/web/host/BrowserHostBridge.h"

#include <emscripten/emscripten.h>

#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

// A false navigator.onLine means there is no network; true only means that there is one, not that
// the internet can be reached.
EM_JS(int, browserIsOnline, (), { return navigator.onLine ? 1 : 0; });

// window.alert holds up the page's main thread until the player closes the box.
EM_JS(void, browserAlert, (const char* text), { window.alert(UTF8ToString(text)); });

// The page's polite live region, made on first use and kept out of sight (the canvas says
// nothing to a screen reader): emptied first, so the same text said twice is read twice.
EM_JS(void, browserAnnounce, (const char* text), {
    var region = document.getElementById("kelo-live-region");
    if (!region) {
        region = document.createElement("div");
        region.id = "kelo-live-region";
        region.setAttribute("role", "status");
        region.setAttribute("aria-live", "polite");
        // Clipped to a pixel rather than set to display:none, because screen readers pass over
        // content hidden that way.
        region.style.cssText = "position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);white-space:nowrap";
        document.body.appendChild(region);
    }
    region.textContent = "";
    var said = UTF8ToString(text);
    setTimeout(function() { region.textContent = said; }, 50);
});

}  // namespace

namespace sdk {

void BrowserHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    engine::log("HOST: notification %d in %d s is not shown in a browser: %s", id, delaySeconds, text.c_str());
}

// Nothing was scheduled, so there is nothing to cancel.
void BrowserHostBridge::cancelLocalNotification(int id) {}

bool BrowserHostBridge::isConnectedToInternet() {
    const std::string setting = engine::Settings::getInstance().getString("internet");
    if (setting == "on") return true;
    if (setting == "off") return false;
    // The flag lets the message through once, so a game that asks often does not fill the log.
    if (!setting.empty() && !reportedSetting_) {
        engine::log("CONNECTIVITY: setting internet is neither on nor off; asking the browser");
        reportedSetting_ = true;
    }
    return browserIsOnline() != 0;
}

void BrowserHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    // Logged first, since the alert does not return until it is closed.
    engine::log("HOST: message box [%s] %s", title.c_str(), text.c_str());
    browserAlert((title + "\n\n" + text).c_str());
}

void BrowserHostBridge::announceForAccessibility(const std::string& text) { browserAnnounce(text.c_str()); }

}  // namespace sdk
