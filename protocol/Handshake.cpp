/*
 * Builds the frames of the handshake and reads the server's two kinds back. Both readers check the
 * class through isClass, then the type of the member they want, so a frame of another shape gives
 * an empty nonce or false instead of an exception.
 */
#include "protocol/Handshake.h"

#include "protocol/Errors.h"
#include "protocol/Messages.h"

namespace protocol::handshake {

nlohmann::json challenge(const std::string& nonce) { return {{kClass, kChallenge}, {kNonce, nonce}}; }

nlohmann::json request(const std::string& apiKey, const std::string& hmac) {
    return {{kClass, kRequest}, {kApiKey, apiKey}, {kHmac, hmac}};
}

nlohmann::json accepted() { return {{kClass, kResponse}, {kOk, true}}; }

nlohmann::json refused(const std::string& code) {
    return {{kClass, kResponse}, {kOk, false}, {kError, makeError(errorkey::kHandshake, code)}};
}

namespace {
// Whether the frame's "@class" is this one (json::value() would throw for a class that is no string).
bool isClass(const nlohmann::json& frame, const char* name) {
    if (!frame.is_object()) return false;
    const auto type = frame.find(kClass);
    return type != frame.end() && type->is_string() && type->get_ref<const std::string&>() == name;
}
}  // namespace

std::string nonceOf(const nlohmann::json& frame) {
    if (!isClass(frame, kChallenge)) return "";
    const auto it = frame.find(kNonce);
    return it != frame.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool isAccepted(const nlohmann::json& frame) {
    if (!isClass(frame, kResponse)) return false;
    const auto it = frame.find(kOk);
    // An "ok" of true is not enough: a response that also carries a non-null "error" counts as
    // refused.
    return it != frame.end() && it->is_boolean() && it->get<bool>() && !hasError(frame);
}

}  // namespace protocol::handshake
