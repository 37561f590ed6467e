/*
 * Computes the handshake's proof: an HMAC-SHA256 of the nonce, keyed with the API secret, in
 * Base64.
 */
#include "sdk/desktop/backend/HandshakeHmac.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace sdk::backend {

std::string hmacSha256(const std::string& key, const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
              data.size(), digest, &length)) {
        // An empty digest marks failure; handshakeHmac() then encodes zero bytes and returns an
        // empty string too.
        return "";
    }
    return std::string(reinterpret_cast<const char*>(digest), length);
}

std::string handshakeHmac(const std::string& apiSecret, const std::string& nonce) {
    const std::string digest = hmacSha256(apiSecret, nonce);
    // Base64 makes 4 characters of every 3 bytes, and EVP_EncodeBlock adds a terminating NUL.
    unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    // The return value leaves out the terminating NUL: a 32-byte digest gives 44 characters, the
    // last one '=' padding.
    const int written = EVP_EncodeBlock(text, reinterpret_cast<const unsigned char*>(digest.data()),
                                        static_cast<int>(digest.size()));
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(written));
}

}  // namespace sdk::backend
