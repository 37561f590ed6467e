#pragma once
// SHA-256 (FIPS 180-4), for the handshake's HMAC on every platform: the browser build has no
// OpenSSL, and one implementation everywhere means the desktop's tests check the browser's.
#include <string>
#include <string_view>

namespace sdk::backend {

// The 32 raw bytes of the digest.
std::string sha256(std::string_view data);

}  // namespace sdk::backend
