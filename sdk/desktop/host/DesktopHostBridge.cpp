/*
 * Stands in for a phone's host services: it keeps local notifications in a JSON file, answers
 * whether there is a connection and passes on message boxes. The file is the only store of
 * notifications; showing or cancelling one reads it through pending(), changes the map and writes
 * it all back with store(). Connectivity comes from the setting "internet" if that decides it,
 * else from a probe of the backend whose answer is kept for a while.
 */
#include "sdk/desktop/host/DesktopHostBridge.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/desktop/net/BlockingStream.h"

namespace sdk {
namespace {

std::string notificationsPath() {
    return engine::FileUtils::getInstance().getWritablePath() + DesktopHostBridge::kFileName;
}

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool canConnect(const Endpoint& endpoint, std::chrono::milliseconds timeout) {
    // connect() returns an error when it fails, hence the negation. The stream is a temporary, so
    // the connection is not kept.
    return !net::BlockingStream(timeout).connect(endpoint.host, endpoint.port);
}

DesktopHostBridge::DesktopHostBridge()
    : DesktopHostBridge(systemSeconds, [](const Endpoint& endpoint) { return canConnect(endpoint, kProbeTimeout); }) {}

DesktopHostBridge::DesktopHostBridge(WallClock wallClock, Probe probe)
    : wallClock_(std::move(wallClock)), probe_(std::move(probe)) {}

std::map<int, DesktopHostBridge::Pending> DesktopHostBridge::load() const {
    std::map<int, Pending> pending;
    const std::string path = notificationsPath();
    const auto text = engine::FileUtils::readFile(path);
    // No file simply means no notifications, and nothing is logged.
    if (!text) return pending;
    const auto json = engine::parseBoundedJson(*text, kFileName);
    bool readable = json.is_object();
    for (auto it = readable ? json.begin() : json.end(); it != json.end(); ++it) {
        const auto& entry = it.value();
        char* end = nullptr;
        const long id = std::strtol(it.key().c_str(), &end, 10);
        // strtol leaves end at the first character it can't use: "12" ends at the NUL, "12a" at
        // the 'a'. An empty key would also end at a NUL and pass as id 0, so it is tested first.
        if (it.key().empty() || *end != '\0' || !entry.is_object() || !entry.contains("text") ||
            !entry["text"].is_string() || !entry.contains("due") || !entry["due"].is_number_integer()) {
            readable = false;
            break;
        }
        pending[static_cast<int>(id)] = {entry["text"].get<std::string>(), entry["due"].get<std::int64_t>()};
    }
    if (!readable) {
        // Kept aside rather than overwritten, so nothing of it is lost.
        const std::string aside = path + ".bad";
        engine::log("NOTIFICATIONS: [%s] unreadable, moved to %s", kFileName, aside.c_str());
        std::rename(path.c_str(), aside.c_str());
        // One bad entry rejects the whole file, so entries read before it are dropped from the
        // result as well.
        pending.clear();
    }
    return pending;
}

void DesktopHostBridge::store(const std::map<int, Pending>& pending) const {
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [id, entry] : pending) json[std::to_string(id)] = {{"due", entry.due}, {"text", entry.text}};
    if (!engine::FileUtils::writeFileAtomically(notificationsPath(), json.dump(2) + "\n")) {
        engine::log("NOTIFICATIONS: [%s] could not be written", kFileName);
    }
}

std::map<int, DesktopHostBridge::Pending> DesktopHostBridge::pending() const {
    auto pending = load();
    // Entries already due are filtered from the result only; they leave the file at the next
    // store().
    const std::int64_t now = wallClock_();
    for (auto it = pending.begin(); it != pending.end();)
        it = it->second.due <= now ? pending.erase(it) : std::next(it);
    return pending;
}

void DesktopHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    auto entries = pending();
    // An id in use is overwritten, so each id has one notification. At second 1000 a delay of 60
    // stores due 1060, and from 1060 on pending() leaves it out.
    entries[id] = {text, wallClock_() + delaySeconds};
    store(entries);
}

void DesktopHostBridge::cancelLocalNotification(int id) {
    auto entries = pending();
    // An id that is unknown or already due causes no write.
    if (entries.erase(id) == 0) return;
    store(entries);
}

bool DesktopHostBridge::isConnectedToInternet() {
    const std::string setting = engine::Settings::getInstance().getString("internet");
    if (setting == "on") return true;
    if (setting == "off") return false;
    if (!setting.empty() && !reportedSetting_) {
        engine::log("CONNECTIVITY: setting internet is neither on nor off; probing the backend");
        reportedSetting_ = true;
    }
    return probeBackend();
}

void DesktopHostBridge::showMessageBox(const std::string& title, const std::string& text) {
    engine::log("HOST: message box [%s] %s", title.c_str(), text.c_str());
    if (messageBox_) messageBox_(title, text);
}

bool DesktopHostBridge::probeBackend() {
    const auto now = std::chrono::steady_clock::now();
    // A failed probe is kept just like a successful one, so a returning connection may go
    // unnoticed until kProbeKept has passed. The steady clock keeps changes to the system time out
    // of this.
    if (probed_ && now - probedAt_ < kProbeKept) return *probed_;
    const auto endpoint = endpointOf(engine::Settings::getInstance().getString("backend_url"));
    // Without a usable backend URL the answer is false and nothing is probed.
    probed_ = endpoint && probe_(*endpoint);
    probedAt_ = now;
    return *probed_;
}

}  // namespace sdk
