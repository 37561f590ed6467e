/*
 * Passes reminders and the connection query straight to the host bridge; the id given to show() is
 * what cancel() takes.
 */
#include "services/LocalNotification.h"

#include "sdk/host/HostBridge.h"

void LocalNotification::show(const std::string& text, int delaySeconds, int id) {
    sdk::HostBridge::getInstance().showLocalNotification(text, delaySeconds, id);
}

void LocalNotification::cancel(int id) { sdk::HostBridge::getInstance().cancelLocalNotification(id); }

bool InternetStatus::hasInternetConnection() { return sdk::HostBridge::getInstance().isConnectedToInternet(); }
