/*
 * Builds the JSON of outgoing requests and reads members out of payloads that came back. The
 * message getters all go through Message::get, which answers null instead of failing.
 */
#include "sdk/backend/Message.h"

#include <utility>

#include "protocol/Messages.h"

namespace sdk::backend {

const char* const kDeviceAuthenticationRequest = protocol::kDeviceAuthenticationRequest;
const char* const kFacebookConnectRequest = protocol::kFacebookConnectRequest;
const char* const kLogEventRequest = protocol::kLogEventRequest;
const char* const kLeaderboardDataRequest = protocol::kLeaderboardDataRequest;
const char* const kPushRegistrationRequest = protocol::kPushRegistrationRequest;
const char* const kSessionTerminatedMessage = protocol::kSessionTerminatedMessage;
const char* const kScriptMessage = protocol::kScriptMessage;

bool isAuthenticationRequest(const std::string& type) {
    return type == kDeviceAuthenticationRequest || type == kFacebookConnectRequest;
}

Request::Request(std::string type) : type_(std::move(type)) {}

Request Request::logEvent(const std::string& eventKey) {
    Request request(kLogEventRequest);
    request.set(protocol::kEventKey, eventKey);
    return request;
}

Request& Request::set(const std::string& key, nlohmann::ordered_json value) {
    fields_[key] = std::move(value);
    return *this;
}

nlohmann::ordered_json Request::toJson(const std::string& requestId) const {
    // The nested braces form a list with one key and value pair, which the library turns into an
    // object.
    nlohmann::ordered_json wire = {{protocol::kClass, type_}};
    for (const auto& [key, value] : fields_.items()) wire[key] = value;
    // Written last, so the id given here wins over a field of the same name. A field named like
    // the class key, in contrast, replaces type_ in the loop above.
    wire[protocol::kRequestId] = requestId;
    return wire;
}

Message::Message(nlohmann::json body) : body_(std::move(body)) {}

std::string Message::getType() const {
    const nlohmann::json& type = get(protocol::kClass);
    // A class that is not a string reads as "", the same as a missing one.
    return type.is_string() ? type.get<std::string>() : std::string();
}

const nlohmann::json& Message::getScriptData() const { return get(protocol::kScriptData); }

const nlohmann::json& Response::getErrors() const { return get(protocol::kError); }

const nlohmann::json& Message::get(const char* key) const {
    // One shared null serves every miss, so that a reference can be returned. It lasts as long as
    // the program, while a reference to a found member lasts only as long as this message.
    static const nlohmann::json absent;
    if (!body_.is_object()) return absent;
    const auto it = body_.find(key);
    return it == body_.end() ? absent : *it;
}

}  // namespace sdk::backend
