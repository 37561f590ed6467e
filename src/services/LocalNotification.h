#pragma once
// Local reminder notifications through the host. Ids: 1 and 2 the come-back reminders of
// start-up, 3 the "lives are full" reminder. Callers cancel an id before showing it again.
#include <string>

class LocalNotification {
public:
    static void show(const std::string& text, int delaySeconds, int id);
    static void cancel(int id);
};

// Whether the device has a usable internet connection; false when the host cannot tell.
class InternetStatus {
public:
    static bool hasInternetConnection();
};
