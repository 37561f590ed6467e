#pragma once
// What travels over a backend connection: requests the game sends, and the responses and
// pushed messages that come back. Every payload is a JSON object whose "@class" names its type
// (".LogEventRequest", ".SessionTerminatedMessage", ...).
#include <string>

#include <nlohmann/json.hpp>

namespace sdk::backend {

// The wire's names: protocol/ fixes them, Message.cpp takes them from there, so that the game,
// which sees this header only, never needs the protocol's.
// Request types.
extern const char* const kDeviceAuthenticationRequest;
extern const char* const kFacebookConnectRequest;
extern const char* const kLogEventRequest;
extern const char* const kLeaderboardDataRequest;
extern const char* const kPushRegistrationRequest;
// Types of the messages the service pushes without being asked.
extern const char* const kSessionTerminatedMessage;
extern const char* const kScriptMessage;

// Requests whose successful answer signs a player in (its "userId" is the player's id).
bool isAuthenticationRequest(const std::string& type);

// A request: its type and its fields, kept in the order they were set (the wire keeps that
// order, and tests compare it).
class Request {
public:
    explicit Request(std::string type);
    // A ".LogEventRequest" for the service's event with this key.
    static Request logEvent(const std::string& eventKey);

    // Sets a field; setting it again replaces the value where it stands.
    Request& set(const std::string& key, nlohmann::ordered_json value);

    const std::string& getType() const { return type_; }
    const nlohmann::ordered_json& getFields() const { return fields_; }
    // The wire form: "@class", then the fields in order, then "requestId".
    nlohmann::ordered_json toJson(const std::string& requestId) const;

private:
    std::string type_;
    nlohmann::ordered_json fields_ = nlohmann::ordered_json::object();
};

// A payload that came back. Reading never fails: a member that is absent reads as null.
class Message {
public:
    explicit Message(nlohmann::json body);

    // "@class", or "" when there is none.
    std::string getType() const;
    const nlohmann::json& getBaseData() const { return body_; }
    // The "scriptData" member (what the service's scripts answer), or null.
    const nlohmann::json& getScriptData() const;
    // The whole payload as compact JSON text.
    std::string getJSONString() const { return body_.dump(); }
    // A member of the payload, or null.
    const nlohmann::json& get(const char* key) const;

private:
    nlohmann::json body_;
};

// The answer to one request. It has errors when its "error" member is present and not null;
// a request that got no answer in time is answered by the connection itself with the error
// {"timeout": "NO_ANSWER"}.
class Response : public Message {
public:
    using Message::Message;
    bool getHasErrors() const { return !getErrors().is_null(); }
    const nlohmann::json& getErrors() const;
};

}  // namespace sdk::backend
