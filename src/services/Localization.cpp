#include "services/Localization.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace {

std::unique_ptr<Localization>& instanceSlot() {
    static std::unique_ptr<Localization> instance;
    return instance;
}

bool isUtf8Continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Cuts text to at most maxBytes, moving the cut back to the start of a character when it would
// split one. A UTF-8 character has at most three continuation bytes; a longer run is not UTF-8,
// and then the plain byte cut is as good as any.
std::string cutUtf8(std::string text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t cut = maxBytes;
    for (int step = 0; step < 3 && cut > 0 && isUtf8Continuation(text[cut]); ++step) --cut;
    if (isUtf8Continuation(text[cut])) cut = maxBytes;
    text.resize(cut);
    return text;
}

}  // namespace

Localization* Localization::getInstance() {
    auto& instance = instanceSlot();
    // The constructor is private, so make_unique cannot reach it.
    if (!instance) instance.reset(new Localization());
    return instance.get();
}

void Localization::resetInstance() { instanceSlot().reset(); }

Localization::Localization() { load(); }

std::string Localization::languageFileName() {
    return engine::Device::getCurrentLanguage() == engine::LanguageType::TURKISH ? "localization/tr.json"
                                                                                 : "localization/en.json";
}

void Localization::load() {
    const std::string fileName = languageFileName();
    const auto bytes = engine::FileUtils::getInstance().getStringFromFile(fileName);
    if (!bytes) {
        engine::log("LOCALIZATION: [%s] missing, texts show their keys", fileName.c_str());
        return;
    }
    // Whatever follows the closing brace (a newline, an editor's stray bytes) is not part of it.
    const size_t lastBrace = bytes->rfind('}');
    const std::string text = lastBrace == std::string::npos ? std::string() : bytes->substr(0, lastBrace + 1);
    auto parsed = engine::parseBoundedJson(text, fileName);
    if (!parsed.is_object()) {
        engine::log("LOCALIZATION: [%s] is not a JSON object, texts show their keys", fileName.c_str());
        return;
    }
    for (auto entry = parsed.begin(); entry != parsed.end(); ++entry) {
        if (entry->is_string()) texts_.emplace(entry.key(), entry->get<std::string>());
    }
}

std::string Localization::localize(std::string key) {
    const auto entry = texts_.find(key);
    if (entry != texts_.end()) return entry->second;
    // Asked for on every frame a label is rebuilt, so one line per key is enough.
    if (reportedKeys_.insert(key).second) {
        engine::log("LOCALIZATION: no text for key \"%s\", showing the key", key.c_str());
    }
    return key;
}

std::string Localization::localize(std::string key, const std::string& arg) {
    return formatText(localize(std::move(key)), arg);
}

std::string Localization::formatText(const std::string& text, const std::string& arg, size_t maxBytes) {
    std::string result;
    result.reserve(text.size() + arg.size());
    bool argumentUsed = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (text[i] != '%' || (next != '%' && next != 's')) {
            result += text[i];
        } else if (next == '%') {
            result += '%';
            ++i;
        } else if (!argumentUsed) {
            result += arg;
            argumentUsed = true;
            ++i;
        } else {
            // A second "%s" has no argument to take; printf would read past its arguments here.
            result += "%s";
            ++i;
        }
    }
    return cutUtf8(std::move(result), maxBytes);
}
