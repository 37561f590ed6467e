#pragma once
// The app's half of a proof key for code exchange (S256), and the other random texts of a
// sign-in, from OpenSSL's random source.
#include <string>
#include <string_view>

namespace sdk::social {

// base64url without padding.
std::string base64Url(std::string_view bytes);
// count random bytes as base64url (32 bytes: a 43-character verifier of 256 bits).
std::string randomText(std::size_t count = 32);
// base64url of the verifier's SHA-256.
std::string s256Challenge(const std::string& verifier);
// %-escapes all but the unreserved characters, for a query (as the analytics hits are).
std::string queryEscape(std::string_view text);

}  // namespace sdk::social
