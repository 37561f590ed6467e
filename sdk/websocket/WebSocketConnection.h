#pragma once
// The connection to the game's own backend server, over a WebSocket (the wire format and the
// handshake are protocol/'s), on any platform: the platform gives it a Transport (the desktop's
// Boost.Beast one, the browser's WebSocket) and the device. It keeps the contract of
// Connection.h, and on top of it:
//
//   - It starts connecting at the first update(), when the game starts pumping its session.
//   - Handshake: the server's challenge is answered with the API key and the HMAC of its nonce
//     (HandshakeHmac.h). The secret is never sent and never logged. Only a connection whose
//     handshake the server accepted is reported available.
//   - Reconnecting: an attempt that fails, or a connection that is lost, is tried again after the
//     waits of Backoff.h, counted on the pump's clock like every other time here (a game that is
//     not running does not reconnect). Losing and regaining the connection are both reported.
//   - Signing in again: after a reconnect, the last sign-in that succeeded (device or social) is
//     sent again before the connection is reported available, so that what still waits goes out
//     signed in as the same player.
//   - Nothing is lost to a short outage: requests sent while the connection is down wait for it
//     (within their time-outs), and requests left unanswered when it was lost are sent again with
//     the same requestId, which the server answers again without applying them twice. Request
//     ids start with a random prefix, so they never repeat across launches.
//   - A session the server terminates (the same player signed in elsewhere) is not reconnected,
//     or two devices of one player would take the session from each other for ever. What still
//     waits then ends at once with the time-out error, and so does whatever is sent later.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/backend/QueuedConnection.h"
#include "sdk/websocket/Backoff.h"
#include "sdk/websocket/Transport.h"

namespace sdk::backend {

class WebSocketConnection final : public QueuedConnection {
public:
    // From opening the connection to the server's acceptance of the handshake (and the sign-in
    // sent again after a reconnect).
    static constexpr double kHandshakeSeconds = 10;
    // The largest frame taken from the server: the whole content comes in one answer.
    static constexpr std::size_t kMaxFrameBytes = 16 * 1024 * 1024;

    struct Device {
        std::string id;
        std::string os;
    };

    WebSocketConnection(Platform platform, Device device, std::unique_ptr<Transport> transport,
                        Backoff backoff = Backoff());
    ~WebSocketConnection() override;

    // Makes createConnection() hand out WebSocket connections for this platform, with its device
    // and transport. Each platform's library defines it: sdk_desktop (the device id of
    // DeviceIdentity.h, a WebSocketTransport) and sdk_web (the browser's).
    static void install();

    std::string getDeviceId() const override { return device_.id; }
    std::string getDeviceOS() const override { return device_.os; }

    // Delivers what the transport has heard, opens the connection when an attempt is due, then
    // delivers as every queued connection does.
    void update(float dt) override;

private:
    enum class State { WAITING, CONNECTING, HANDSHAKING, SIGNING_IN, READY, ENDED };
    struct Unanswered {
        std::string requestId;
        std::string wire;
        bool signsIn;
    };

    void transmit(const Request& request, const std::string& requestId, int timeoutSeconds, bool hasResponseCallback,
                  bool hasErrorCallback) override;

    void connect();
    void onEvent(const Transport::Event& event);
    void onFrame(const std::string& text);
    void onHandshakeFrame(const nlohmann::json& frame);
    void onSignedInAgain(const nlohmann::json& answer);
    void becomeReady();
    void route(nlohmann::json frame);
    void onClosed(const std::string& why);
    // Closes the connection on purpose; `why` is what onClosed reports.
    void drop(const std::string& why);
    void forgetAnswered();

    Platform platform_;
    Device device_;
    std::unique_ptr<Transport> transport_;
    Backoff backoff_;
    State state_ = State::WAITING;
    double clock_ = 0;
    double nextAttemptAt_ = 0;
    double stepDeadline_ = 0;
    std::string requestIdPrefix_;
    std::uint64_t signInsAgain_ = 0;
    std::vector<Unanswered> unanswered_;  // in the order sent
    nlohmann::ordered_json lastSignIn_;   // without its requestId; null when none succeeded
    std::string signInAgainId_;
    std::string dropReason_;
    bool reportedAvailable_ = false;
    bool terminated_ = false;
    bool reportedUnreachable_ = false;
};

}  // namespace sdk::backend
