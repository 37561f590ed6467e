#pragma once
// The desktop sign-in's session: what the provider's token answer grants, and the file that keeps
// it between starts ("social-session.json", {"access_token", "expires_at"}). Both come from
// outside the game (the network, the disk), so each is read whole or refused.
#include <cstdint>
#include <optional>
#include <string>

namespace sdk::social {

// The longest life a sign-in keeps: a longer "expires_in" is cut to this, so no answer can
// push the expiry past what the clock can count.
inline constexpr std::int64_t kMaxSessionSeconds = 365LL * 86400;

struct Session {
    std::string token;
    std::int64_t expiresAt = 0;  // seconds since the epoch
};

// The session a token answer (the HTTP status and body of the token end point) grants at
// nowSeconds; nothing when it is a refusal or cannot be read: not 200, not a JSON object, no
// non-empty string "access_token", an "expires_in" that is not a whole number of at least 1.
std::optional<Session> sessionFromTokenAnswer(int status, const std::string& body, std::int64_t nowSeconds);

// The session of the kept file, or nothing when the file is not one (then the player is signed
// out, as with no file).
std::optional<Session> readSessionFile(const std::string& text);
std::string sessionFileText(const Session& session);

}  // namespace sdk::social
