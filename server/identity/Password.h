#pragma once
// The provider's passwords, kept only as slow salted hashes: PBKDF2-HMAC-SHA256 (OpenSSL) with
// 16 random bytes of salt, stored as "pbkdf2-sha256$ITERATIONS$SALT$HASH" (base64url), so a
// copy of the database tells nobody a password, and each hash names the cost it was made with
// (a later, higher setting applies to new passwords without breaking old ones).
#include <string>
#include <string_view>

namespace keloserver::identity {

inline constexpr std::size_t kMinPasswordBytes = 8;
inline constexpr std::size_t kMaxPasswordBytes = 128;

std::string hashPassword(std::string_view password, int iterations);
// Whether the password is the one the stored hash was made from; false for a hash this code
// cannot read. The hashes are compared in constant time.
bool passwordMatches(std::string_view password, std::string_view storedHash);

}  // namespace keloserver::identity
