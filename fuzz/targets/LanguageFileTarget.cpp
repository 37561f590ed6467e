/*
 * Writes the input as the English language file and checks what Localization shows against an
 * independent parse of the same text. checkKey does the comparing for one key, both plain and
 * formatted with each sample argument. It runs on the first keys of the file and then on a fixed
 * list that may or may not be in it.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/BoundedJson.h"
#include "engine/Device.h"
#include "services/Localization.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {
// Arguments as the game passes them (a count and a localised name), and some that overflow.
const std::vector<std::string>& arguments() {
    static const std::vector<std::string> all = {
        "", "12 ", "45 hamle", "\xC3\xA7" "ok g\xC3\xBCzel \xF0\x9F\x8D\x85", std::string(120, 'x'),
        [] {
            // 60 characters of two bytes make 120 bytes, as long as the row of x before it, but
            // here a cut at an odd byte would split a character.
            std::string turkish;
            for (int i = 0; i < 60; ++i) turkish += "\xC5\x9F";  // two bytes each
            return turkish;
        }(),
    };
    return all;
}

// A null value stands for a key the file lacks. Then, and when the value is not a string, the key
// itself must be shown.
void checkKey(Localization& texts, const std::string& key, const nlohmann::json* value) {
    const std::string shown = texts.localize(key);
    check(shown == (value && value->is_string() ? value->get<std::string>() : key), "a text shows as the file has it");
    for (const std::string& argument : arguments()) {
        const std::string formatted = texts.localize(key, argument);
        check(formatted.size() <= Localization::kMaxFormattedBytes, "a formatted text exceeds its limit");
        // Bytes that were broken before formatting can't be held against the formatter.
        if (validUtf8(shown) && validUtf8(argument)) {
            check(validUtf8(formatted), "a formatted text splits a UTF-8 character");
        }
    }
}
}  // namespace

void runLanguageFile(std::string_view input) {
    prepare();
    engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
    writeAsset(Localization::languageFileName(), input);
    // Reset after the file is written, so the texts come from this input and not from an earlier
    // one.
    Localization::resetInstance();
    Localization& texts = *Localization::getInstance();
    // What the game would see, read independently: the text up to its last "}".
    const auto brace = input.rfind('}');
    // For {"a":"b"}xyz the last brace is at index 8, so the first 9 bytes are parsed. Without a
    // brace the text is empty.
    const nlohmann::json table = engine::parseBoundedJson(brace == std::string_view::npos ? "" : input.substr(0, brace + 1),
                                                         "fuzz oracle");
    int checked = 0;
    if (table.is_object()) {
        for (const auto& [key, value] : table.items()) {
            // Stops at the 17th key, which bounds the work on a large file.
            if (++checked > 16) break;
            checkKey(texts, key, &value);
        }
    }
    for (const char* key : {"Level_desc", "Count_desc", "LD_TIME", "APPLE", "missing key"}) {
        const bool known = table.is_object() && table.contains(key);
        checkKey(texts, key, known ? &table[key] : nullptr);
    }
}

}  // namespace fuzz
