#pragma once
// What travels over a backend connection: requests the game sends, and the responses and
// pushed messages that come back. Every payload is a JSON object whose "@class" names its type
// (".LogEventRequest", ".SessionTerminatedMessage", ...).
//
// Only the JSON library's declarations come with this header: code that builds or reads a
// payload includes <nlohmann/json.hpp> itself.
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "sdk/backend/WireNames.h"

namespace sdk::backend {

// Requests whose successful answer signs a player in (its "userId" is the player's id).
bool isAuthenticationRequest(const std::string& type);

// A request: its type and its fields, kept in the order they were set (the wire keeps that
// order, and tests compare it).
class Request {
public:
    explicit Request(std::string type);
    Request(const Request& other);
    Request& operator=(const Request& other);
    Request(Request&&) noexcept;
    Request& operator=(Request&&) noexcept;
    ~Request();
    // A ".LogEventRequest" for the service's event with this key.
    static Request logEvent(const std::string& eventKey);

    // Sets a field; setting it again replaces the value where it stands.
    Request& set(const std::string& key, nlohmann::ordered_json value);

    const std::string& getType() const { return type_; }
    const nlohmann::ordered_json& getFields() const { return *fields_; }
    // The wire form: "@class", then the fields in order, then "requestId".
    nlohmann::ordered_json toJson(const std::string& requestId) const;

private:
    std::string type_;
    std::unique_ptr<nlohmann::ordered_json> fields_;  // never null
};

// A payload that came back. Reading never fails: a member that is absent reads as null.
class Message {
public:
    explicit Message(nlohmann::json body);

    // "@class", or "" when there is none.
    std::string getType() const;
    const nlohmann::json& getBaseData() const { return *body_; }
    // The "scriptData" member (what the service's scripts answer), or null.
    const nlohmann::json& getScriptData() const;
    // The whole payload as compact JSON text.
    std::string getJSONString() const;
    // A member of the payload, or null.
    const nlohmann::json& get(const char* key) const;

private:
    // Shared: a payload is never changed once it came, and copies of it go to every call-back.
    std::shared_ptr<const nlohmann::json> body_;  // never null
};

// The answer to one request. It has errors when its "error" member is present and not null;
// a request that got no answer in time is answered by the connection itself with the error
// {"timeout": "NO_ANSWER"}.
class Response : public Message {
public:
    using Message::Message;
    bool getHasErrors() const;
    const nlohmann::json& getErrors() const;
};

}  // namespace sdk::backend
