#pragma once
// A connection for tests that plays the service: it records every request sent, and the test
// answers each one as the service would (or lets it time out), reports availability and
// pushes messages. Everything the test posts reaches the game in the next update(), as over a
// real connection.
//
//   sdk::backend::ScriptedConnection::install();   // connections made from now on are scripted
//   ... build the client, which creates its connection ...
//   auto& service = *sdk::backend::ScriptedConnection::latest();
//   service.setAvailable(true);
//   service.answer(service.sent.back(), {{"scriptData", {{"levelId", 3}, {"mapId", 1}}}});
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sdk/backend/QueuedConnection.h"

namespace sdk::backend {

class ScriptedConnection final : public QueuedConnection {
public:
    struct Sent {
        Request request;
        std::string requestId;
        int timeoutSeconds;
        bool hasResponseCallback;
        bool hasErrorCallback;
    };
    // Answers a request at the moment it is sent, or gives nothing to leave it to the test.
    using Responder = std::function<std::optional<nlohmann::json>(const Request& request)>;

    explicit ScriptedConnection(Platform platform = {});
    ~ScriptedConnection() override;

    // Makes createConnection() hand out scripted connections from now on.
    static void install();
    // The scripted connection made last, while it lives; null otherwise.
    static ScriptedConnection* latest();

    std::string getDeviceId() const override { return deviceId; }
    std::string getDeviceOS() const override { return deviceOS; }

    void setAvailable(bool available) { postAvailability(available); }
    // The service's answer to that request; the requestId is added.
    void answer(const Sent& request, nlohmann::json body);
    // An error answer: {"error": errors}.
    void fail(const Sent& request, nlohmann::json errors);
    void pushMessage(nlohmann::json message) { postMessage(std::move(message)); }
    void terminateSession();

    // The requests sent of this type, and for ".LogEventRequest" of this event key when given.
    std::vector<Sent> sentOf(const std::string& type, const std::string& eventKey = "") const;

    Platform platform;  // as the connection was made with
    std::string deviceId = "scripted-device";
    std::string deviceOS = "TEST";
    std::vector<Sent> sent;
    Responder responder;

private:
    void transmit(const Request& request, const std::string& requestId, int timeoutSeconds,
                  bool hasResponseCallback, bool hasErrorCallback) override;
};

}  // namespace sdk::backend
