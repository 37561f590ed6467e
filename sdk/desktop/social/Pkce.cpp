/*
 * Makes the random and hashed texts of a sign-in and escapes text for a query. Random bytes and
 * SHA-256 digests both pass through base64Url, so verifier and challenge hold only characters that
 * need no escaping in a URL.
 */
#include "sdk/desktop/social/Pkce.h"

#include "sdk/desktop/analytics/AnalyticsHit.h"

#include <stdexcept>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace sdk::social {

std::string base64Url(std::string_view bytes) {
    // Base64 gives 4 characters for every 3 bytes, rounded up, and EVP_EncodeBlock adds a NUL: 32
    // bytes need 4 * 11 + 1 = 45.
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int length =
        EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

std::string randomText(std::size_t count) {
    std::string bytes(count, '\0');
    // Failure throws, so a text made from the zeroed buffer never leaves here.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes from OpenSSL");
    return base64Url(bytes);
}

std::string s256Challenge(const std::string& verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr);
    return base64Url(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string queryEscape(std::string_view text) { return analytics::formEncode(std::string(text)); }

}  // namespace sdk::social
