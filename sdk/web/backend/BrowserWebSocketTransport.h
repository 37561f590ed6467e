#pragma once
// The transport of the browser's backend connection: the browser's own WebSocket, through
// emscripten's websocket.h. The browser calls back on the main thread between frames; each call
// back only queues an event, which the connection takes in its per-frame pump, as the contract
// of Transport.h asks. A text frame longer than the limit given at construction closes the
// connection, as on the desktop. Keep-alive pings are the browser's business (it answers the
// server's), so there is no idle time-out of our own here.
#include <cstddef>
#include <string>
#include <vector>

#include "sdk/websocket/Transport.h"

namespace sdk::backend {

class BrowserWebSocketTransport final : public Transport {
public:
    explicit BrowserWebSocketTransport(std::size_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {}
    ~BrowserWebSocketTransport() override;
    BrowserWebSocketTransport(const BrowserWebSocketTransport&) = delete;
    BrowserWebSocketTransport& operator=(const BrowserWebSocketTransport&) = delete;

    void open(const std::string& url) override;
    void send(std::string text) override;
    void close() override;
    std::vector<Event> takeEvents() override;

    // The browser's call-backs (websocket.h), named here so the .cpp can reach the members.
    void onOpened();
    void onText(const char* text, std::size_t size);
    void onClosed(const std::string& why);

private:
    // Forgets the socket without a CLOSED (the caller reports one).
    void release();

    std::size_t maxFrameBytes_;
    int socket_ = 0;  // EMSCRIPTEN_WEBSOCKET_T; 0: none
    bool opened_ = false;
    std::vector<std::string> waiting_;  // sent before OPENED
    std::vector<Event> events_;
};

}  // namespace sdk::backend
