/*
 * Keeps one random UUID in a text file and hands the same one back on later runs.
 * loadOrCreateClientId() reads the file, strips trailing white space and accepts the text only if
 * isClientId() does; otherwise it takes a fresh id from randomClientId() and tries to store it.
 */
#include "sdk/desktop/analytics/ClientId.h"

#include <cstdio>
#include <random>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace sdk::analytics {
namespace {
constexpr size_t kUuidLength = 36;
bool isDashAt(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }
}  // namespace

std::string randomClientId() {
    std::random_device entropy;
    // Two draws from the random device fill the upper and lower half of the 64-bit seed.
    std::mt19937_64 bits((static_cast<std::uint64_t>(entropy()) << 32) ^ entropy());
    unsigned char bytes[16];
    for (auto& byte : bytes) byte = static_cast<unsigned char>(bits() & 0xFF);
    // The upper four bits are overwritten and the lower four stay random: 0xAB becomes 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Only the top two bits are fixed, so this byte lands in 0x80 to 0xBF: 0xFF becomes 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the RFC 4122 variant
    char text[kUuidLength + 1];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

bool isClientId(const std::string& text) {
    if (text.size() != kUuidLength) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Upper-case digits are refused, matching the %02x that writes the ids; a file holding
        // them gets a new id.
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (isDashAt(i) ? c != '-' : !hex) return false;
    }
    return true;
}

std::string loadOrCreateClientId(const std::string& directory) {
    const std::string path =
        (directory.empty() || directory.back() == '/' ? directory : directory + "/") + kClientIdFileName;
    if (const auto kept = engine::FileUtils::readFile(path)) {
        // In a file of nothing but white space the search returns npos, and npos + 1 wraps to 0,
        // giving an empty id that isClientId() refuses.
        const std::string id = kept->substr(0, kept->find_last_not_of("\r\n \t") + 1);
        if (isClientId(id)) return id;
        engine::log("ANALYTICS: [%s] holds no client id; a new one replaces it", kClientIdFileName);
    }
    const std::string id = randomClientId();
    if (!engine::FileUtils::writeFileAtomically(path, id + "\n")) {
        engine::log("ANALYTICS: [%s] could not be written; the client id lasts this session only", kClientIdFileName);
    }
    return id;
}

}  // namespace sdk::analytics
