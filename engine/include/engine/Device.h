#pragma once
// Facts about the device that hosts set at start and the game reads.
#include <string>

namespace engine {

enum class LanguageType { ENGLISH, TURKISH, GERMAN, FRENCH, SPANISH, ARABIC, OTHER };

class Device {
public:
    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);
    // Maps a two-letter code or a locale such as "tr_TR.UTF-8" to a language.
    static LanguageType languageFromCode(const std::string& code);
};

}  // namespace engine
