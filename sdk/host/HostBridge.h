#pragma once
// What the game asks of the program that hosts it: local notifications, connectivity, message
// boxes and what its screen reader should say.
// On a phone this is the host application over JNI; on the desktop a file of pending
// notifications and a connectivity setting or probe; in tests a recorder.
//
// Until a host installs a bridge, the process has the bridge of a host that provides none of the
// methods: notifications do nothing and there is no internet.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sdk {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    // Schedules `text` (already localised) after `delaySeconds` under `id`, replacing a pending
    // notification with the same id.
    virtual void showLocalNotification(const std::string& text, int delaySeconds, int id) = 0;
    virtual void cancelLocalNotification(int id) = 0;
    virtual bool isConnectedToInternet() = 0;
    // A system message box with one button to close it; a host without one shows nothing.
    virtual void showMessageBox(const std::string& title, const std::string& text) {}
    // Says `text` (already localised) through the platform's screen reader, as a polite
    // announcement: a dialog opened, a level's result. A host without one says nothing.
    virtual void announceForAccessibility(const std::string& text) {}

    static HostBridge& getInstance();
    // Null restores the bridge of a host without these methods.
    static void setInstance(std::unique_ptr<HostBridge> bridge);
};

// Records every call and keeps the pending notifications; connectivity is whatever the test sets.
class RecordingHostBridge final : public HostBridge {
public:
    struct Pending {
        std::string text;
        int delaySeconds;
    };
    static RecordingHostBridge& install();

    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    bool isConnectedToInternet() override { return connected; }
    void showMessageBox(const std::string& title, const std::string& text) override {
        messageBoxes.push_back({title, text});
    }

    struct MessageBox {
        std::string title;
        std::string text;
    };
    void announceForAccessibility(const std::string& text) override { announcements.push_back(text); }

    std::vector<MessageBox> messageBoxes;
    std::vector<std::string> announcements;
    std::map<int, Pending> pending;
    std::vector<std::string> calls;  // "show 1 86400", "cancel 3", ...
    bool connected = false;
};

}  // namespace sdk
