/*
 * Builds HMAC-SHA256 from two passes of sha256() and, for the handshake, writes the 32 raw bytes
 * as 44 characters of base64.
 */
#include "sdk/websocket/HandshakeHmac.h"

#include <algorithm>
#include <cstdint>

#include "sdk/websocket/Sha256.h"

namespace sdk::backend {
namespace {

constexpr std::size_t kBlockBytes = 64;

// RFC 4648 base64 with padding.
std::string base64(const std::string& bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 3; ++j) {
            // Bytes past the end count as zero, so a group always has 24 bits. The cast keeps a
            // byte of 0x80 or more from being sign-extended over the bytes before it.
            group = group << 8 | (j < count ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        }
        for (std::size_t j = 0; j < 4; ++j) {
            // A group of count bytes fills count + 1 digits and pads the rest: the single byte "M"
            // gives "TQ==".
            text += j <= count ? alphabet[(group >> (18 - 6 * j)) & 63] : '=';
        }
    }
    return text;
}

}  // namespace

// RFC 2104: H((K ^ opad) || H((K ^ ipad) || data)), with a key longer than a block hashed first.
std::string hmacSha256(const std::string& key, const std::string& data) {
    std::string block = key.size() > kBlockBytes ? sha256(key) : key;
    // A shorter key, or the 32-byte digest of a long one, is filled with zeros to the full block
    // that both pads need.
    block.resize(kBlockBytes, '\0');
    std::string inner(kBlockBytes, '\0');
    std::string outer(kBlockBytes, '\0');
    for (std::size_t i = 0; i < kBlockBytes; ++i) {
        inner[i] = static_cast<char>(block[i] ^ 0x36);
        outer[i] = static_cast<char>(block[i] ^ 0x5c);
    }
    return sha256(outer + sha256(inner + data));
}

std::string handshakeHmac(const std::string& apiSecret, const std::string& nonce) {
    return base64(hmacSha256(apiSecret, nonce));
}

}  // namespace sdk::backend
