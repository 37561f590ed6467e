/*
 * Serves typed settings from one JSON object in memory, which the first getter or setter fills
 * from the file in the writable directory. A getter gives the caller's default when the key is
 * absent or holds another type. A setter changes the object and writes the whole of it out before
 * returning, so there is no separate save step.
 */
#include "engine/UserDefaults.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

UserDefaults& UserDefaults::getInstance() {
    static UserDefaults instance;
    return instance;
}

UserDefaults::UserDefaults() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
UserDefaults::~UserDefaults() = default;

// Leaves the file alone: each setter has already passed its change to store().
void UserDefaults::reset() {
    loaded_ = false;
    *values_ = nlohmann::json::object();
}

void UserDefaults::ensureLoaded() {
    if (loaded_) return;
    // Set before the read, so a missing or unreadable file is tried once, not on every access.
    loaded_ = true;
    const std::string path = FileUtils::getInstance().getWritablePath() + kFileName;
    const auto text = FileUtils::readFile(path);
    if (!text) return;
    auto parsed = parseBoundedJson(*text, path);
    if (parsed.is_object()) {
        *values_ = std::move(parsed);
    } else {
        log("USERDEFAULT: [%s] unreadable, using defaults", path.c_str());
    }
}

void UserDefaults::store() {
    FileUtils::writeFileAtomically(FileUtils::getInstance().getWritablePath() + kFileName, values_->dump(2));
}

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const auto it = values_->find(key);
    return it != values_->end() && it->is_boolean() ? it->get<bool>() : defaultValue;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    const auto it = values_->find(key);
    // Accepts signed and unsigned storage; 3.0 is held as a float and gives the default.
    if (it == values_->end() || !it->is_number_integer()) return defaultValue;
    // A number an int cannot hold counts as none: get<int>() would wrap it into another one.
    const bool fits = it->is_number_unsigned()
                          ? it->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                          : it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                it->get<std::int64_t>() <= std::numeric_limits<int>::max();
    // A parsed 3000000000 is held unsigned, exceeds 2147483647 and gives the default; -5 is held
    // signed and passes.
    return fits ? it->get<int>() : defaultValue;
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    const auto it = values_->find(key);
    return it != values_->end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) {
    // Must come before the change: storing an unloaded object would replace the saved settings
    // with this key alone.
    ensureLoaded();
    (*values_)[key] = value;
    store();
}

void UserDefaults::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    (*values_)[key] = value;
    store();
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    (*values_)[key] = value;
    store();
}

}  // namespace engine
