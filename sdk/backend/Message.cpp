/*
 * Builds the JSON that goes out and reads the JSON that comes back. A Request gathers fields
 * through chained set calls and toJson lays them out for the wire; Message and Response look
 * members up through get, which answers null rather than failing on a payload of the wrong shape.
 */
#include "sdk/backend/Message.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace sdk::backend {

bool isAuthenticationRequest(const std::string& type) {
    return type == kDeviceAuthenticationRequest || type == kFacebookConnectRequest;
}

Request::Request(std::string type)
    : type_(std::move(type)), fields_(std::make_unique<nlohmann::ordered_json>(nlohmann::ordered_json::object())) {}

Request::Request(const Request& other)
    : type_(other.type_), fields_(std::make_unique<nlohmann::ordered_json>(*other.fields_)) {}

Request& Request::operator=(const Request& other) {
    if (this != &other) {
        type_ = other.type_;
        *fields_ = *other.fields_;
    }
    return *this;
}

// A moved-from request keeps an empty field list, so it stays usable.
Request::Request(Request&& other) noexcept : Request(other.type_) { std::swap(fields_, other.fields_); }

// Swapping the pointers, not moving one, leaves other with this request's old fields, so fields_
// becomes null on neither side.
Request& Request::operator=(Request&& other) noexcept {
    type_ = std::move(other.type_);
    std::swap(fields_, other.fields_);
    return *this;
}

Request::~Request() = default;

Request Request::logEvent(const std::string& eventKey) {
    Request request(kLogEventRequest);
    request.set(kEventKey, eventKey);
    return request;
}

Request& Request::set(const std::string& key, nlohmann::ordered_json value) {
    (*fields_)[key] = std::move(value);
    return *this;
}

nlohmann::ordered_json Request::toJson(const std::string& requestId) const {
    nlohmann::ordered_json wire = {{kClass, type_}};
    for (const auto& [key, value] : fields_->items()) wire[key] = value;
    // Written last, so a field that was itself set under this key cannot replace the id passed in.
    wire[kRequestId] = requestId;
    return wire;
}

Message::Message(nlohmann::json body) : body_(std::make_shared<const nlohmann::json>(std::move(body))) {}

std::string Message::getJSONString() const { return body_->dump(); }

std::string Message::getType() const {
    const nlohmann::json& type = get(kClass);
    return type.is_string() ? type.get<std::string>() : std::string();
}

const nlohmann::json& Message::getScriptData() const { return get(kScriptData); }

bool Response::getHasErrors() const { return !getErrors().is_null(); }

const nlohmann::json& Response::getErrors() const { return get(kError); }

const nlohmann::json& Message::get(const char* key) const {
    // Static, so the reference returned for a missing member stays valid after the call; the
    // reference to a found member lives only as long as the shared body.
    static const nlohmann::json absent;
    if (!body_->is_object()) return absent;
    const auto it = body_->find(key);
    return it == body_->end() ? absent : *it;
}

}  // namespace sdk::backend
