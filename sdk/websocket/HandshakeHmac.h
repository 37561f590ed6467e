#pragma once
// The proof the client gives in the backend's handshake: base64 (with padding) of HMAC-SHA256,
// keyed with the API secret, over the server's nonce text exactly as it came.
#include <string>

namespace sdk::backend {

std::string handshakeHmac(const std::string& apiSecret, const std::string& nonce);

// The 32 raw bytes of HMAC-SHA256 of data keyed with key.
std::string hmacSha256(const std::string& key, const std::string& data);

}  // namespace sdk::backend
