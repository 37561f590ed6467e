/*
 * Writes bytes as lower-case hex, high digit first, and builds random ids from the system's random
 * words, four bytes at a time.
 */
#include "sdk/websocket/RandomHex.h"

#include <random>

namespace sdk::backend {

std::string toHex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // Small bytes keep their leading zero (0x0a gives "0a"), so the length is always twice the
        // count.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string randomHex(std::size_t byteCount) {
    // The system's generator: the kernel's on Linux, crypto.getRandomValues in a browser.
    std::random_device entropy;
    std::string text;
    text.reserve(2 * byteCount);
    while (text.size() < 2 * byteCount) {
        const unsigned int word = entropy();
        unsigned char bytes[4];
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * i));
        text += toHex(bytes, 4);
    }
    // Cuts what the last word gave too much: 6 bytes take two words, 16 digits, of which 12 stay.
    text.resize(2 * byteCount);
    return text;
}

}  // namespace sdk::backend
