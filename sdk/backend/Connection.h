#pragma once
// A connection to the hosted game backend, as the game's backend client sees it.
//
// Contract of every implementation:
//   - Nothing is ever called back from inside a call made on the connection. Availability
//     reports, authentication reports, pushed messages and answers are delivered only inside
//     update(), which the game pumps once per frame on the main thread. An implementation may
//     do its network work on a thread of its own, but hands everything over in update().
//   - Every request sent gets exactly one answer: the service's, or a time-out error made by the
//     connection, when none came within the request's time-out (or at once, when the connection
//     knows that none will come). An answer with errors goes
//     to the error call-back when the send gave one, otherwise to the response call-back, which
//     must then check getHasErrors() itself. A send with neither call-back drops its answer.
//   - A successful answer to an authentication request carrying a "userId" is reported to the
//     authenticated call-back first, then to the request's own call-back.
//   - Pushed messages go to the listener registered for their type; others are dropped.
//   - A call-back must not destroy the connection it is called from.
//
// Until a host installs a factory, connections are offline: never available, and every request
// ends in its time-out error.
#include <functional>
#include <memory>
#include <string>

#include "sdk/backend/Message.h"

namespace sdk::backend {

// The account and endpoint a connection signs in with. The key and the secret are secrets:
// never logged, never sent as they are.
struct Platform {
    std::string apiKey;
    std::string apiSecret;
    std::string endpoint;         // for example "ws://127.0.0.1:8787/ws"
    bool previewMode = false;     // false: the service's live stage
    bool verboseLogging = false;  // extra debug lines of the connection itself
};

class Connection {
public:
    using AvailabilityCallback = std::function<void(Connection& connection, bool available)>;
    using AuthenticatedCallback = std::function<void(Connection& connection, const std::string& userId)>;
    using MessageCallback = std::function<void(Connection& connection, const Message& message)>;
    using ResponseCallback = std::function<void(Connection& connection, const Response& response)>;

    // The time-out of a send that names none.
    static constexpr int kDefaultTimeoutSeconds = 15;

    virtual ~Connection() = default;

    virtual void setAvailabilityCallback(AvailabilityCallback callback) = 0;
    virtual void setAuthenticatedCallback(AuthenticatedCallback callback) = 0;
    // One listener per message type; a new one replaces the old.
    virtual void setMessageListener(const std::string& messageType, MessageCallback callback) = 0;

    // Whether the service can be reached now, as last reported to the availability call-back.
    virtual bool isAvailable() const = 0;
    // This device as the service knows it: a stable id, and the OS name ("ANDROID", ...).
    virtual std::string getDeviceId() const = 0;
    virtual std::string getDeviceOS() const = 0;

    virtual void send(const Request& request, ResponseCallback onResponse, ResponseCallback onError,
                      int timeoutSeconds = kDefaultTimeoutSeconds) = 0;

    // The per-frame pump: advances the connection's clock by dt seconds and delivers what is due.
    virtual void update(float dt) = 0;
};

using ConnectionFactory = std::function<std::unique_ptr<Connection>(const Platform& platform)>;

// A new connection for the platform, made by the installed factory (offline by default).
std::unique_ptr<Connection> createConnection(const Platform& platform);
// Installs the factory later connections are made by; an empty one restores offline connections.
void setConnectionFactory(ConnectionFactory factory);

}  // namespace sdk::backend
