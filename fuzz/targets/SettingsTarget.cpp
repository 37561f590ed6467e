/*
 * Writes the input as the settings file, reloads the shared Settings object from it, and compares
 * its texts with an independent parse.
 */
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/BoundedJson.h"
#include "engine/Settings.h"
#include "storage/rwfile.h"
#include "targets/Targets.h"

namespace fuzz {
void runSettings(std::string_view input) {
    prepare();
    writeWritable(engine::Settings::kFileName, input);
    engine::Settings& settings = engine::Settings::getInstance();
    settings.load();
    const nlohmann::json file = engine::parseBoundedJson(input, "fuzz oracle");
    int checked = 0;
    if (file.is_object()) {
        for (const auto& [key, value] : file.items()) {
            if (++checked > 32) break;
            if (value.is_string()) check(settings.getString(key) == value.get<std::string>(), "a text setting reads back");
            // The result is ignored: the call only has to cope with a value of whatever type.
            settings.getInt(key, 7);
        }
    }
    const std::string key = settings.getString("file_scramble_key");
    // The fault must be empty exactly when the key has 3 bytes.
    check(rwfile::scrambleKeyFault().empty() == (key.size() == 3), "the key's fault agrees with its length");
}

}  // namespace fuzz
