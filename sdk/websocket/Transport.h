#pragma once
// The wire under a WebSocket connection to the backend: text frames to and from one URL. An
// implementation does its work where it likes (WebSocketTransport: a worker thread) and hands
// what happened over in takeEvents(), which the connection calls from its per-frame pump; the
// calls below only start things and never block on the network.
//
// The life of one connection: open(), then OPENED or CLOSED; after OPENED any number of TEXT,
// then exactly one CLOSED. Nothing follows a CLOSED until the next open(). Frames sent before
// OPENED wait for it; frames sent after CLOSED are dropped.
#include <string>
#include <vector>

namespace sdk::backend {

class Transport {
public:
    struct Event {
        enum class Kind { OPENED, TEXT, CLOSED } kind;
        std::string text;  // TEXT: the frame; CLOSED: why, for a log line
    };

    virtual ~Transport() = default;

    // Starts connecting; a connection still open is closed first (its CLOSED comes before).
    virtual void open(const std::string& url) = 0;
    virtual void send(std::string text) = 0;
    // Closes the connection, or stops the attempt to make one; CLOSED follows.
    virtual void close() = 0;
    // What happened since the last call, in order.
    virtual std::vector<Event> takeEvents() = 0;
};

}  // namespace sdk::backend
