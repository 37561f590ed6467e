/*
 * Implements proof keys for code exchange. The checks are plain character and length tests, while
 * verifierMatches chains them with hashing: the verifier must first have a valid shape, then its
 * SHA-256 digest is turned from hex back into raw bytes, encoded as base64url and compared with
 * the stored challenge. The functions share no state and report bad input as false, though the
 * OpenSSL-backed helpers beneath can throw.
 */
#include "server/identity/Pkce.h"

#include <cstdlib>

#include "server/net/Crypto.h"

namespace keloserver::identity {
namespace {

bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isBase64UrlChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

std::string sha256Bytes(std::string_view text) {
    const std::string hex = crypto::sha256Hex(text);
    // Two hex digits make one byte, so the 64 digits of a SHA-256 become 32 bytes. The challenge
    // is defined over these raw bytes, and encoding the hex text instead would never match.
    std::string bytes(hex.size() / 2, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(std::strtol(hex.substr(2 * i, 2).c_str(), nullptr, 16));
    return bytes;
}

bool isPort(std::string_view text) {
    // Five digits at most keeps the value far from overflowing strtol. The digit loop then shuts
    // out the signs and spaces strtol would accept.
    if (text.empty() || text.size() > 5) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    const long port = std::strtol(std::string(text).c_str(), nullptr, 10);
    return port >= 1 && port <= 65535;
}

}  // namespace

std::string base64Url(std::string_view bytes) {
    std::string text = crypto::base64(bytes);
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) {
        if (c == '+') c = '-';
        else if (c == '/') c = '_';
    }
    return text;
}

std::string randomToken(std::size_t count) { return base64Url(crypto::randomBytes(count)); }

bool isCodeVerifier(std::string_view verifier) {
    if (verifier.size() < 43 || verifier.size() > 128) return false;
    for (char c : verifier)
        if (!isUnreserved(c)) return false;
    return true;
}

bool isS256Challenge(std::string_view challenge) {
    // 32 digest bytes encode to 44 base64 characters, the last of them one '=' of padding, which
    // leaves 43.
    if (challenge.size() != 43) return false;
    for (char c : challenge)
        if (!isBase64UrlChar(c)) return false;
    return true;
}

bool verifierMatches(std::string_view verifier, std::string_view challenge) {
    if (!isCodeVerifier(verifier)) return false;
    return crypto::constantTimeEquals(base64Url(sha256Bytes(verifier)), challenge);
}

bool isLoopbackRedirect(std::string_view uri) {
    std::string_view rest;
    for (std::string_view host : {std::string_view("http://127.0.0.1:"), std::string_view("http://[::1]:")}) {
        if (uri.substr(0, host.size()) == host) rest = uri.substr(host.size());
    }
    if (rest.empty()) return false;
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos || !isPort(rest.substr(0, slash))) return false;
    // No query or fragment of the app's own: the provider appends the code and state, and a
    // fragment would hide them from the listener.
    for (char c : rest.substr(slash))
        if (c == '?' || c == '#' || static_cast<unsigned char>(c) <= 0x20 || c == '\\') return false;
    return true;
}

}  // namespace keloserver::identity
