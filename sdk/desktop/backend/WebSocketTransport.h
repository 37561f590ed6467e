#pragma once
// The transport of the desktop's backend connection: a WebSocket (ws:// and wss:// URLs) on
// Boost.Beast, run by a worker thread of its own. Over wss:// the server must prove itself as
// sdk/desktop/net/TlsClient.h says; a certificate it refuses ends the attempt with a CLOSED that
// says which check failed, as an unreachable server would. The calls below hand their work to that thread and return
// at once; what happens comes back through takeEvents(). Destroying the transport closes the
// connection and joins the thread.
//
// Time limits: connecting, the TLS handshake and the WebSocket upgrade each get kConnectTimeout; an open
// connection that hears nothing from the server for kIdleTimeout is closed (a ping goes out
// half-way, and the server's pong counts). A frame from the server longer than the limit given
// at construction closes the connection.
#include <chrono>
#include <cstddef>
#include <memory>

#include "sdk/websocket/Transport.h"

namespace sdk::backend {

class WebSocketTransport final : public Transport {
public:
    static constexpr std::chrono::seconds kConnectTimeout{10};
    static constexpr std::chrono::seconds kIdleTimeout{30};

    // caFile: authorities trusted beside the system's for wss:// ("" for the system's only).
    explicit WebSocketTransport(std::size_t maxFrameBytes, std::string caFile = "");
    ~WebSocketTransport() override;
    WebSocketTransport(const WebSocketTransport&) = delete;
    WebSocketTransport& operator=(const WebSocketTransport&) = delete;

    void open(const std::string& url) override;
    void send(std::string text) override;
    void close() override;
    std::vector<Event> takeEvents() override;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace sdk::backend
