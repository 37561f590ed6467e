/*
 * Converts seeds to fixed-width hex text and back, so 255 becomes "00000000000000ff" and returns
 * as 255.
 */
#include "scores/Deal.h"

#include <cstdio>

namespace scores {

std::string seedText(std::uint64_t seed) {
    // Sixteen digits and the terminating null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(seed));
    return text;
}

std::optional<std::uint64_t> seedFromText(const std::string& text) {
    // Sixteen hex digits fill exactly 64 bits, so the multiplication below cannot overflow.
    if (text.size() != 16) return std::nullopt;
    std::uint64_t seed = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        seed = seed * 16 + static_cast<std::uint64_t>(digit);
    }
    return seed;
}

}  // namespace scores
