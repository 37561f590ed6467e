#pragma once
// The handshake, before anything else on a connection. It proves that the client knows the API
// secret without the secret crossing the wire:
//
//   server: {"@class": ".HandshakeChallenge", "nonce": N}
//           N = base64 (RFC 4648, with padding) of at least kMinNonceBytes random bytes
//   client: {"@class": ".HandshakeRequest", "apiKey": K, "hmac": H}
//           H = base64 of HMAC-SHA256, keyed with the API secret, over the bytes of N exactly
//           as received (the base64 text, not the bytes it encodes)
//   server: {"@class": ".HandshakeResponse", "ok": true}
//        or {"@class": ".HandshakeResponse", "ok": false, "error": {"handshake": "BAD_KEY"}}
//           ("BAD_HMAC" for a wrong H, "TIMEOUT" when no request came in time), then closes
//           with 1008.
//
// Any other frame before the handshake is answered with an ".ErrorResponse" carrying
// {"handshake": "REQUIRED"} (and the frame's "requestId" when it has one), then the connection
// is closed with 1008. The hashing itself is each side's (both use OpenSSL): this header holds
// only the shapes.
#include <string>

#include <nlohmann/json.hpp>

namespace protocol::handshake {

inline constexpr const char* kChallenge = ".HandshakeChallenge";
inline constexpr const char* kRequest = ".HandshakeRequest";
inline constexpr const char* kResponse = ".HandshakeResponse";

inline constexpr const char* kNonce = "nonce";
inline constexpr const char* kApiKey = "apiKey";
inline constexpr const char* kHmac = "hmac";
inline constexpr const char* kOk = "ok";

nlohmann::json challenge(const std::string& nonce);
nlohmann::json request(const std::string& apiKey, const std::string& hmac);
nlohmann::json accepted();
// A refusal with the "handshake" error code (BAD_KEY, BAD_HMAC, TIMEOUT).
nlohmann::json refused(const std::string& code);

// The nonce of a challenge, or "" when the frame is not one.
std::string nonceOf(const nlohmann::json& challengeFrame);
// Whether a handshake response says the handshake succeeded.
bool isAccepted(const nlohmann::json& responseFrame);

}  // namespace protocol::handshake
