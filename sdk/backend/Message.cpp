#include "sdk/backend/Message.h"

#include <utility>

namespace sdk::backend {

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
    nlohmann::ordered_json wire = {{protocol::kClass, type_}};
    for (const auto& [key, value] : fields_.items()) wire[key] = value;
    wire[protocol::kRequestId] = requestId;
    return wire;
}

Message::Message(nlohmann::json body) : body_(std::move(body)) {}

std::string Message::getType() const {
    const nlohmann::json& type = get(protocol::kClass);
    return type.is_string() ? type.get<std::string>() : std::string();
}

const nlohmann::json& Message::get(const char* key) const {
    static const nlohmann::json absent;
    if (!body_.is_object()) return absent;
    const auto it = body_.find(key);
    return it == body_.end() ? absent : *it;
}

}  // namespace sdk::backend
