#pragma once
// The few cryptographic pieces the server needs, all from OpenSSL.
#include <cstddef>
#include <string>
#include <string_view>

namespace keloserver::crypto {

// count bytes from the operating system's random source; throws std::runtime_error when it
// has none to give.
std::string randomBytes(std::size_t count);
// Lower-case hex of count random bytes: ids of players and registrations.
std::string randomHexId(std::size_t count);

std::string base64(std::string_view bytes);
// HMAC-SHA256 of message keyed with key, base64-encoded.
std::string hmacSha256Base64(std::string_view key, std::string_view message);
// SHA-256 of the bytes, lower-case hex.
std::string sha256Hex(std::string_view bytes);

// Compares in time that depends only on the lengths, so a guess learns nothing from how long
// the refusal took.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace keloserver::crypto
