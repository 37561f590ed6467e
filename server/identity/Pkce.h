#pragma once
// The pieces of an OAuth 2.0 sign-in for native apps the provider checks: proof keys for code
// exchange (only the S256 method), the loopback redirect, and random texts.
#include <cstddef>
#include <string>
#include <string_view>

namespace keloserver::identity {

// base64url without padding.
std::string base64Url(std::string_view bytes);
// count random bytes (OpenSSL), as base64url: codes, tokens and form tokens.
std::string randomToken(std::size_t count = 32);

// A verifier is 43 to 128 characters of [A-Z a-z 0-9 - . _ ~].
bool isCodeVerifier(std::string_view verifier);
// An S256 challenge is the 43-character base64url SHA-256 of a verifier.
bool isS256Challenge(std::string_view challenge);
// Whether the verifier's S256 challenge is this one (compared in constant time).
bool verifierMatches(std::string_view verifier, std::string_view challenge);

// Only "http://127.0.0.1:PORT/PATH" or "http://[::1]:PORT/PATH" with an explicit port: the app's
// own listener on this machine. "localhost" is refused, since a hosts file may point it away.
bool isLoopbackRedirect(std::string_view uri);

}  // namespace keloserver::identity
