/*
 * Keeps settings as one JSON object merged from the asset roots and the writable folder, loaded at
 * the first read or write. getString looks in the environment before the files, and getInt parses
 * what getString returns, so both follow the same precedence. Values given to set live in memory
 * only.
 */
#include "engine/Settings.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Only top-level keys merge: a nested object replaces the earlier one whole. A file that cannot be
// read is skipped silently.
void mergeFile(nlohmann::json& into, const std::string& path) {
    const auto text = FileUtils::readFile(path);
    if (!text) return;
    auto parsed = parseBoundedJson(*text, path);
    if (!parsed.is_object()) {
        log("SETTINGS: [%s] is not a JSON object, ignored", path.c_str());
        return;
    }
    for (auto& [key, value] : parsed.items()) into[key] = std::move(value);
}
}  // namespace

// Letters become upper case and anything but letters and digits an underscore: "audio.volume"
// turns into the prefix plus "AUDIO_VOLUME". Keys such as "a.b" and "a_b" therefore share one
// name.
std::string Settings::environmentName(const std::string& key) const {
    std::string name = environmentPrefix_;
    for (char c : key) name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    return name;
}

Settings& Settings::getInstance() {
    static Settings instance;
    return instance;
}

Settings::Settings() : values_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
Settings::~Settings() = default;

void Settings::load() {
    *values_ = nlohmann::json::object();
    const auto& roots = FileUtils::getInstance().getAssetRoots();
    // Roots are listed most specific first; the shipped defaults must lose to them, so merge
    // in reverse.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) mergeFile(*values_, *it + kFileName);
    // Merged last so that it wins over all asset roots.
    mergeFile(*values_, FileUtils::getInstance().getWritablePath() + kFileName);
    loaded_ = true;
}

void Settings::ensureLoaded() const {
    if (!loaded_) const_cast<Settings*>(this)->load();
}

void Settings::set(const std::string& key, const std::string& value) {
    // Loading later would replace the whole object and lose the value stored here.
    ensureLoaded();
    (*values_)[key] = value;
}

std::string Settings::getString(const std::string& key, const std::string& defaultValue) const {
    if (!environmentPrefix_.empty()) {
        if (const char* env = std::getenv(environmentName(key).c_str())) return env;
    }
    ensureLoaded();
    const auto it = values_->find(key);
    if (it == values_->end()) return defaultValue;
    if (it->is_string()) return it->get<std::string>();
    // Other types come back as JSON text, so a stored 5 becomes "5", which getInt can parse.
    return it->dump();
}

int Settings::getInt(const std::string& key, int defaultValue) const {
    const std::string text = getString(key, "");
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A number that does not fit an int is as unusable as one that is not a number.
    const bool fits = value >= INT_MIN && value <= INT_MAX;
    // Text after the number, as in "5.5" or "12abc", gives the default.
    return (end && *end == '\0' && fits) ? static_cast<int>(value) : defaultValue;
}

}  // namespace engine
