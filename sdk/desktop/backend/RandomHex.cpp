/*
 * Draws random bytes and writes them as lower-case hex, two characters a byte, so randomHex(16)
 * returns 32 characters.
 */
#include "sdk/desktop/backend/RandomHex.h"

#include <openssl/rand.h>

#include <random>
#include <vector>

namespace sdk::backend {

std::string toHex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        // High half first, so 0xA7 becomes "a7" and 0x05 keeps its zero as "05".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string randomHex(std::size_t byteCount) {
    std::vector<unsigned char> bytes(byteCount);
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // OpenSSL's generator failing is next to unheard of; the system's entropy still serves.
        std::random_device entropy;
        // Each draw yields a wider integer, of which the low eight bits are kept.
        for (auto& byte : bytes) byte = static_cast<unsigned char>(entropy());
    }
    return toHex(bytes.data(), bytes.size());
}

}  // namespace sdk::backend
