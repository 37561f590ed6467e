/*
 * Turns the browser's WebSocket call-backs into a queue of events that the connection collects
 * with takeEvents(). open() creates the socket and registers this object as user data, through
 * which the free functions reach onOpened(), onText() and onClosed(). socket_ decides whether
 * there is a connection: while it is 0, sends and late notices are ignored. A socket that ends
 * goes through onClosed(), which releases it and queues the reason; the destructor releases
 * without an event.
 */
#include "sdk/web/backend/BrowserWebSocketTransport.h"

#include <emscripten/websocket.h>

#include <utility>

namespace sdk::backend {
namespace {

BrowserWebSocketTransport& transportOf(void* userData) { return *static_cast<BrowserWebSocketTransport*>(userData); }

EM_BOOL opened(int, const EmscriptenWebSocketOpenEvent*, void* userData) {
    transportOf(userData).onOpened();
    return EM_TRUE;
}

EM_BOOL message(int, const EmscriptenWebSocketMessageEvent* event, void* userData) {
    if (!event->isText) {
        transportOf(userData).onClosed("the server sent a binary frame");
        return EM_TRUE;
    }
    // A text frame arrives with a terminating NUL counted in numBytes.
    const std::size_t size = event->numBytes > 0 ? event->numBytes - 1 : 0;
    // For "hello" numBytes is 6, and 5 bytes are passed on.
    transportOf(userData).onText(reinterpret_cast<const char*>(event->data), size);
    return EM_TRUE;
}

EM_BOOL closed(int, const EmscriptenWebSocketCloseEvent* event, void* userData) {
    std::string why = "closed with code " + std::to_string(event->code);
    if (event->reason[0]) why += std::string(" (") + event->reason + ")";
    transportOf(userData).onClosed(why);
    return EM_TRUE;
}

// The close event that follows carries what there is to say.
EM_BOOL failed(int, const EmscriptenWebSocketErrorEvent*, void*) { return EM_TRUE; }

}  // namespace

BrowserWebSocketTransport::~BrowserWebSocketTransport() { release(); }

void BrowserWebSocketTransport::open(const std::string& url) {
    // The old socket's CLOSED is thus queued before any event of the new one.
    if (socket_) close();
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    // There is no socket yet, so onClosed() would return at once; the event is queued directly to
    // let the caller still see the failure.
    if (socket <= 0) {
        events_.push_back({Event::Kind::CLOSED, "the browser refused the address " + url});
        return;
    }
    socket_ = socket;
    emscripten_websocket_set_onopen_callback(socket, this, opened);
    emscripten_websocket_set_onmessage_callback(socket, this, message);
    emscripten_websocket_set_onerror_callback(socket, this, failed);
    emscripten_websocket_set_onclose_callback(socket, this, closed);
}

void BrowserWebSocketTransport::send(std::string text) {
    if (!socket_) return;
    if (!opened_) {
        waiting_.push_back(std::move(text));
        return;
    }
    if (emscripten_websocket_send_utf8_text(socket_, text.c_str()) != EMSCRIPTEN_RESULT_SUCCESS) {
        onClosed("the browser could not send a frame");
    }
}

void BrowserWebSocketTransport::close() {
    if (!socket_) return;
    onClosed("closed by the game");
}

std::vector<BrowserWebSocketTransport::Event> BrowserWebSocketTransport::takeEvents() { return std::exchange(events_, {}); }

void BrowserWebSocketTransport::onOpened() {
    if (!socket_) return;
    opened_ = true;
    events_.push_back({Event::Kind::OPENED, ""});
    // Takes the list out first, as a failed send() runs onClosed(), which clears waiting_; the
    // texts left then find no socket and are dropped.
    for (const std::string& text : std::exchange(waiting_, {})) send(text);
}

void BrowserWebSocketTransport::onText(const char* text, std::size_t size) {
    if (!socket_) return;
    // A frame of exactly maxFrameBytes_ still passes.
    if (size > maxFrameBytes_) {
        onClosed("a frame from the server was over the size limit");
        return;
    }
    events_.push_back({Event::Kind::TEXT, std::string(text, size)});
}

void BrowserWebSocketTransport::onClosed(const std::string& why) {
    if (!socket_) return;
    // Released first, so socket_ is 0 and a second cause for the same socket adds no other CLOSED.
    release();
    events_.push_back({Event::Kind::CLOSED, why});
}

void BrowserWebSocketTransport::release() {
    if (!socket_) return;
    // Deleting the socket also drops its call-backs, so nothing of it reaches a later one.
    emscripten_websocket_close(socket_, 1000, "");
    emscripten_websocket_delete(socket_);
    // Resetting these three lets the next open() start afresh; events_ stays, so events queued
    // earlier are still delivered.
    socket_ = 0;
    opened_ = false;
    waiting_.clear();
}

}  // namespace sdk::backend
