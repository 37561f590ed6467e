/*
 * Takes the device id from the first source that yields one: the setting, a hash of the machine
 * id, or a random id kept in a file. Only the last of these writes to disk.
 */
#include "sdk/websocket/DeviceIdentity.h"

#include <algorithm>
#include <cctype>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/websocket/HandshakeHmac.h"
#include "sdk/websocket/RandomHex.h"

namespace sdk::backend {
namespace {

// The first line of the file without surrounding white space; "" when there is none.
std::string firstLine(const std::string& path) {
    const auto text = engine::FileUtils::readFile(path);
    if (!text) return "";
    // Without a line break, find() gives npos and substr() takes the whole text. The loop below
    // also removes the '\r' of a Windows line ending.
    std::string line = text->substr(0, text->find('\n'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// 32 hex digits: what the game may show of the machine, and nothing more.
std::string appSpecific(const std::string& machineId) {
    // The fixed text is the HMAC key and the machine id the data. Changing the text, or the cut to
    // 16 bytes, would give each desktop that relies on it a new id.
    const std::string digest = hmacSha256("kelotile device id", machineId);
    return toHex(reinterpret_cast<const unsigned char*>(digest.data()), std::min<size_t>(digest.size(), 16));
}

std::string keptRandomId() {
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + kDeviceIdFileName;
    std::string kept = firstLine(path);
    // A file cut short or edited into another form does not count as an id and is overwritten with
    // a new one.
    if (kept.size() == 32 && kept.find_first_not_of("0123456789abcdef") == std::string::npos) return kept;
    kept = randomHex(16);
    if (!engine::FileUtils::writeFileAtomically(path, kept + "\n")) {
        engine::log("BACKEND: [%s] could not be written; the device id lasts this session only", kDeviceIdFileName);
    }
    return kept;
}

}  // namespace

std::string deviceId(const std::string& machineIdPath) {
    const std::string configured = engine::Settings::getInstance().getString(kDeviceIdSetting);
    if (!configured.empty()) return configured;
    const std::string machineId = machineIdPath.empty() ? "" : firstLine(machineIdPath);
    if (!machineId.empty()) return appSpecific(machineId);
    return keptRandomId();
}

}  // namespace sdk::backend
