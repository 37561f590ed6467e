#pragma once
// The table of user-visible texts in the device's language: "localization/tr.json" on a Turkish
// device, "localization/en.json" on every other. Loaded once, on the first getInstance(); a
// change of device language shows after the next start.
//
// The language files are content, so nothing in them is trusted:
//   - a missing, unreadable or broken file leaves the table empty and writes one log line;
//   - a key that is missing (or whose value is not a text) shows as the key itself, so the gap is
//     visible on screen instead of a blank; it is logged the first time it is asked for;
//   - a text used with an argument is never handed to printf: formatText() puts the argument in
//     place of the first "%s" itself.
#include <set>
#include <string>
#include <unordered_map>

class Localization {
public:
    // Longest result of the formatting localize(), in bytes (a 100-byte buffer with its end mark).
    static constexpr size_t kMaxFormattedBytes = 99;

    static Localization* getInstance();
    // Tests only: drops the instance, so the next getInstance() loads the language file of the
    // device language then current. Pointers taken from the old instance dangle afterwards.
    static void resetInstance();

    // The key's text, or the key itself when the table has no text for it.
    std::string localize(std::string key);
    // The key's text with arg in place of its "%s", cut to kMaxFormattedBytes.
    std::string localize(std::string key, const std::string& arg);

    // The printf-like substitution localize(key, arg) applies, without printf: the first "%s"
    // becomes arg (taken as it is), "%%" becomes "%", and every other '%' stays as it stands,
    // so "%n" or "%d" in a text are shown, never executed. The result is cut to maxBytes, never
    // inside a UTF-8 character.
    static std::string formatText(const std::string& text, const std::string& arg, size_t maxBytes = kMaxFormattedBytes);

    // The asset name of the language file for the current device language.
    static std::string languageFileName();

private:
    Localization();
    void load();

    // Only the file's text values; a key with any other value is as good as missing.
    std::unordered_map<std::string, std::string> texts_;
    std::set<std::string> reportedKeys_;
};
