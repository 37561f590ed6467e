/*
 * Keeps local notifications in a JSON file in the writable directory and answers the connectivity
 * question from a setting or a probe of the backend. Showing or cancelling reads the whole file
 * through pending(), which drops what is already due, then changes the map and writes it back with
 * store(); no copy stays in memory between calls. Without a setting of on or off, probeBackend()
 * tries the backend's address and keeps the answer for a while. The wall clock and the probe are
 * passed in, so both can be replaced.
 */
#include "sdk/host/DesktopHostBridge.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace sdk {
namespace {

int defaultPort(const std::string& scheme) {
    if (scheme == "wss" || scheme == "https") return 443;
    if (scheme == "ws" || scheme == "http") return 80;
    return 0;
}

std::string notificationsPath() {
    return engine::FileUtils::getInstance().getWritablePath() + DesktopHostBridge::kFileName;
}

// Wall-clock seconds, because due times are compared again after a restart, when a steady clock's
// values could mean nothing.
std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Connects without blocking and waits at most `timeout` for the answer.
bool connectsWithin(const addrinfo& address, std::chrono::milliseconds timeout) {
    const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return false;
    bool connected = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    // A non-blocking connect normally reports EINPROGRESS; only that case is worth waiting for,
    // any other error is final.
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        if (poll(&waiting, 1, static_cast<int>(timeout.count())) == 1) {
            // A socket turns writable when the connect fails too, so SO_ERROR tells which it was;
            // a time-out leaves connected false.
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    close(fd);
    return connected;
}

}  // namespace

std::optional<Endpoint> endpointOf(const std::string& url) {
    const auto schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : url.substr(0, schemeEnd);
    const size_t start = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    Endpoint endpoint;
    std::string portText;
    if (!authority.empty() && authority[0] == '[') {  // [IPv6]:port
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        endpoint.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else {
        const auto colon = authority.rfind(':');
        endpoint.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (endpoint.host.empty()) return std::nullopt;
    if (portText.empty()) {
        endpoint.port = defaultPort(scheme);
    } else if (portText.find_first_not_of("0123456789") == std::string::npos && portText.size() <= 5) {
        // At most five digits keep stoi from overflowing; 99999 gets this far and fails the range
        // test below.
        endpoint.port = std::stoi(portText);
    }
    if (endpoint.port <= 0 || endpoint.port > 65535) return std::nullopt;
    return endpoint;
}

// The timeout holds for each address tried, so a host with two silent addresses can take twice as
// long; the name look-up comes on top.
bool canConnect(const Endpoint& endpoint, std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(endpoint.host.c_str(), std::to_string(endpoint.port).c_str(), &hints, &addresses) != 0) {
        return false;
    }
    bool connected = false;
    for (const addrinfo* at = addresses; at && !connected; at = at->ai_next) connected = connectsWithin(*at, timeout);
    freeaddrinfo(addresses);
    return connected;
}

DesktopHostBridge::DesktopHostBridge()
    : DesktopHostBridge(systemSeconds, [](const Endpoint& endpoint) { return canConnect(endpoint, kProbeTimeout); }) {}

DesktopHostBridge::DesktopHostBridge(WallClock wallClock, Probe probe)
    : wallClock_(std::move(wallClock)), probe_(std::move(probe)) {}

std::map<int, DesktopHostBridge::Pending> DesktopHostBridge::load() const {
    std::map<int, Pending> pending;
    const std::string path = notificationsPath();
    const auto text = engine::FileUtils::readFile(path);
    if (!text) return pending;
    const auto json = engine::parseBoundedJson(*text, kFileName);
    bool readable = json.is_object();
    for (auto it = readable ? json.begin() : json.end(); it != json.end(); ++it) {
        const auto& entry = it.value();
        char* end = nullptr;
        const long id = std::strtol(it.key().c_str(), &end, 10);
        // strtol stops at the first character it can't use, so "12x" leaves *end at x; an empty
        // key would pass that test and needs its own.
        if (it.key().empty() || *end != '\0' || !entry.is_object() || !entry.contains("text") ||
            !entry["text"].is_string() || !entry.contains("due") || !entry["due"].is_number_integer()) {
            // One bad entry condemns the whole file, and the entries already read are cleared
            // below.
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
        pending.clear();
    }
    return pending;
}

void DesktopHostBridge::store(const std::map<int, Pending>& pending) const {
    nlohmann::json json = nlohmann::json::object();
    // The JSON library turns a list of pairs that start with strings into an object, here one with
    // the keys due and text.
    for (const auto& [id, entry] : pending) json[std::to_string(id)] = {{"due", entry.due}, {"text", entry.text}};
    if (!engine::FileUtils::writeFileAtomically(notificationsPath(), json.dump(2) + "\n")) {
        engine::log("NOTIFICATIONS: [%s] could not be written", kFileName);
    }
}

// Filters only the copy; past entries leave the file at the next store(). An entry due exactly now
// is already out.
std::map<int, DesktopHostBridge::Pending> DesktopHostBridge::pending() const {
    auto pending = load();
    const std::int64_t now = wallClock_();
    for (auto it = pending.begin(); it != pending.end();)
        it = it->second.due <= now ? pending.erase(it) : std::next(it);
    return pending;
}

void DesktopHostBridge::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    auto entries = pending();
    // With the clock at 1000, a delay of 60 is stored as due 1060; assigning by id replaces an
    // earlier entry.
    entries[id] = {text, wallClock_() + delaySeconds};
    store(entries);
}

void DesktopHostBridge::cancelLocalNotification(int id) {
    auto entries = pending();
    // An unknown or past id leaves the file untouched.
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
    // A failed probe is kept as long as a good one, so repeated questions while offline don't each
    // wait for a time-out.
    if (probed_ && now - probedAt_ < kProbeKept) return *probed_;
    const auto endpoint = endpointOf(engine::Settings::getInstance().getString("backend_url"));
    // A backend_url without a usable address counts as offline, and no probe is made.
    probed_ = endpoint && probe_(*endpoint);
    probedAt_ = now;
    return *probed_;
}

}  // namespace sdk
