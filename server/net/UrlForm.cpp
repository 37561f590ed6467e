/*
 * Splits form text into decoded fields and does the reverse escaping for single values. parseForm
 * cuts at the raw '&' and '=' first and decodes each piece afterwards, so an escaped separator
 * stays part of its name or value. One bad piece rejects the whole text instead of giving a
 * partial map.
 */
#include "server/net/UrlForm.h"

namespace keloserver {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must be present: "%2" at the end is malformed, while "%2B" gives a plus
            // sign.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::optional<FormFields> parseForm(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        const std::size_t amp = text.find('&');
        const std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        // Skips the empty pieces of "a=1&&b=2" or of a trailing '&'.
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const auto name = decode(pair.substr(0, equals));
        // Only the first '=' separates, so "a=b=c" gives "b=c". A name without '=' gets an empty
        // value.
        const auto value = decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        // Names are compared after decoding, so "a=1&%61=2" counts as a repeat and is refused.
        if (!name || !value || fields.count(*name)) return std::nullopt;
        fields[*name] = *value;
    }
    return fields;
}

std::string_view queryOf(std::string_view target) {
    const std::size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

std::string urlEncode(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index outside digits. As
        // unsigned, 0xC3 gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            // A space becomes "%20", not '+'; decode above reads both as a space.
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 15];
        }
    }
    return out;
}

}  // namespace keloserver
