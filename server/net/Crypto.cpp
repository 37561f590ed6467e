/*
 * Wraps OpenSSL's random source, digests and encoders so that callers deal in std::string and
 * std::string_view. Binary results travel as strings of raw bytes until hex or base64 makes text
 * of them. A failing random source, digest or HMAC throws std::runtime_error, so no caller goes on
 * with a partly filled buffer.
 */
#include "server/net/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace keloserver::crypto {
namespace {

std::string hex(const unsigned char* bytes, std::size_t count) {
    static const char digits[] = "0123456789abcdef";
    std::string out(count * 2, '0');
    for (std::size_t i = 0; i < count; ++i) {
        // The high four bits come first: byte 0x4f gives "4f".
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return out;
}

}  // namespace

std::string randomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    // A count of 0 returns an empty string without calling OpenSSL.
    if (count && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes from OpenSSL");
    return bytes;
}

std::string randomHexId(std::size_t count) {
    const std::string bytes = randomBytes(count);
    return hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string base64(std::string_view bytes) {
    // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a terminating
    // NUL. For 32 bytes that is 4 * 11 + 1 = 45; the returned length, 44, leaves the NUL out.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int length = EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
}

std::string hmacSha256Base64(std::string_view key, std::string_view message) {
    // Sized for OpenSSL's largest digest; length receives the bytes really written, 32 for
    // SHA-256.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
        throw std::runtime_error("HMAC-SHA256 failed");
    return base64(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    return hex(digest, length);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    // The sizes must match first, because CRYPTO_memcmp reads a.size() bytes from both sides.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace keloserver::crypto
