/*
 * Holds a process-wide language setting, English until set, and maps locale codes to language
 * values.
 */
#include "engine/Device.h"

#include <cctype>

namespace engine {
namespace {
LanguageType& current() {
    static LanguageType language = LanguageType::ENGLISH;
    return language;
}
}  // namespace

LanguageType Device::getCurrentLanguage() { return current(); }
void Device::setCurrentLanguage(LanguageType language) { current() = language; }

LanguageType Device::languageFromCode(const std::string& code) {
    std::string two;
    for (char c : code) {
        // Keeps at most two leading letters, lower-cased: "TR-tr" gives "tr" and "eng" gives "en".
        // An empty or one-letter code ends up as OTHER.
        if (!std::isalpha(static_cast<unsigned char>(c)) || two.size() == 2) break;
        two += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (two == "en") return LanguageType::ENGLISH;
    if (two == "tr") return LanguageType::TURKISH;
    if (two == "de") return LanguageType::GERMAN;
    if (two == "fr") return LanguageType::FRENCH;
    if (two == "es") return LanguageType::SPANISH;
    if (two == "ar") return LanguageType::ARABIC;
    return LanguageType::OTHER;
}

}  // namespace engine
