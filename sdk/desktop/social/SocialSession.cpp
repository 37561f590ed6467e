/*
 * Turns JSON into a Session and a Session back into JSON. A token answer gives a lifetime, which
 * is added to the caller's clock to make an absolute expiry; the kept file gives that expiry
 * directly. Both readers use the same two field checks and return nothing unless both fields pass.
 */
#include "sdk/desktop/social/SocialSession.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/BoundedJson.h"

namespace sdk::social {
namespace {

using nlohmann::json;

// The member as a signed 64-bit whole number, or nothing (absent, another type, or an unsigned
// number beyond what int64 holds).
std::optional<std::int64_t> wholeNumber(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    // nlohmann stores a parsed non-negative number as unsigned, so 9223372036854775808 passes the
    // integer test and would turn negative in the conversion below.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    return it->get<std::int64_t>();
}

std::optional<std::string> text(const json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<Session> sessionFromTokenAnswer(int status, const std::string& body, std::int64_t nowSeconds) {
    if (status != 200) return std::nullopt;
    const json grant = engine::parseBoundedJson(body, "sign-in token");
    if (!grant.is_object()) return std::nullopt;
    const std::optional<std::string> token = text(grant, "access_token");
    const std::optional<std::int64_t> life = wholeNumber(grant, "expires_in");
    if (!token || !life || *life < 1) return std::nullopt;
    // With nowSeconds 1000 and expires_in 40000000, the life is cut to 31536000 and the session
    // ends at 31537000.
    return Session{*token, nowSeconds + std::min(*life, kMaxSessionSeconds)};
}

std::optional<Session> readSessionFile(const std::string& text) {
    const json session = engine::parseBoundedJson(text, "social-session.json");
    if (!session.is_object()) return std::nullopt;
    // The qualifier is needed because the parameter `text` hides the function.
    const std::optional<std::string> token = social::text(session, "access_token");
    const std::optional<std::int64_t> expiresAt = wholeNumber(session, "expires_at");
    if (!token || !expiresAt) return std::nullopt;
    // No clock is read here: an expired session is returned too, and the caller has to compare
    // expiresAt.
    return Session{*token, *expiresAt};
}

// The key names must stay those readSessionFile() looks up, or a kept session is refused.
std::string sessionFileText(const Session& session) {
    return json{{"access_token", session.token}, {"expires_at", session.expiresAt}}.dump();
}

}  // namespace sdk::social
