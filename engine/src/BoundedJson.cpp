/*
 * Parses JSON only after a quick scan has shown that it does not nest too deeply, since deep
 * nesting can exhaust the stack of code that walks the result recursively. Refused and malformed
 * text both come back as a discarded value, without an exception.
 */
#include "engine/BoundedJson.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {

// Counts open brackets outside strings and returns the greatest depth. For [{"a":"[["}] that is 2.
int jsonNestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
            if (depth > deepest) deepest = depth;
            // Stops as soon as the limit is passed, so the result may be lower than the true
            // depth.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

nlohmann::json parseBoundedJson(std::string_view text, const std::string& source) {
    if (jsonNestingDepth(text) > kMaxJsonDepth) {
        log("JSON: [%s] nests deeper than %d levels; refused", source.c_str(), kMaxJsonDepth);
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace engine
