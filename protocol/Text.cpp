/*
 * Judges strings in two steps: isUtf8 walks the bytes one encoded character at a time, and isText
 * adds the ban on NUL, which isUtf8 alone lets through. holdsOnlyText applies isText to a whole
 * JSON value by calling itself on nested values.
 */
#include "protocol/Text.h"

#include <nlohmann/json.hpp>

namespace protocol {

bool isUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The continuation bytes a lead byte asks for, and the range the first of them must
        // fall in (which rules out overlong forms, surrogates and code points above U+10FFFF).
        std::size_t more = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) more = 1;
        else if (lead == 0xE0) more = 2, low = 0xA0;
        else if (lead == 0xED) more = 2, high = 0x9F;
        else if (lead >= 0xE1 && lead <= 0xEF) more = 2;
        else if (lead == 0xF0) more = 3, low = 0x90;
        else if (lead == 0xF4) more = 3, high = 0x8F;
        else if (lead >= 0xF1 && lead <= 0xF3) more = 3;
        else return false;
        // size - i counts the lead byte too, so it must exceed more. For E2 82 at the end of the
        // text, 2 <= 2 refuses it before bytes[i + 2] would be read past the end.
        if (size - i <= more) return false;
        if (bytes[i + 1] < low || bytes[i + 1] > high) return false;
        for (std::size_t k = 2; k <= more; ++k)
            if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return false;
        i += more + 1;
    }
    return true;
}

bool isText(std::string_view text) { return text.find('\0') == std::string_view::npos && isUtf8(text); }

bool holdsOnlyText(const nlohmann::json& value) {
    if (value.is_string()) return isText(value.get_ref<const std::string&>());
    if (value.is_array()) {
        for (const nlohmann::json& element : value)
            if (!holdsOnlyText(element)) return false;
    } else if (value.is_object()) {
        for (const auto& [name, element] : value.items())
            if (!isText(name) || !holdsOnlyText(element)) return false;
    }
    // Numbers, booleans, null and empty containers hold no string to refuse, so they pass.
    return true;
}

}  // namespace protocol
