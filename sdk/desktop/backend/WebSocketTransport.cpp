#include "sdk/desktop/backend/WebSocketTransport.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "sdk/websocket/Url.h"

namespace sdk::backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Event = Transport::Event;

// One connection, from the name look-up to its end; lives on the worker thread only. It reports
// OPENED at most once and CLOSED exactly once, and nothing after CLOSED.
//
// Once it has ended, what was in progress still completes (at once, after the socket's close,
// or already queued before it, without an error): every completion handler first asks ended_
// and then does nothing, and the frame being written belongs to its write, not to the outbox,
// so that ending may drop the outbox while the write still reads its frame.
class Session : public std::enable_shared_from_this<Session> {
public:
    using Report = std::function<void(Event)>;

    Session(asio::io_context& io, std::size_t maxFrameBytes, Report report)
        : resolver_(io), ws_(io), maxFrameBytes_(maxFrameBytes), report_(std::move(report)) {}

    void start(net::PlainUrl url) {
        url_ = std::move(url);
        resolver_.async_resolve(url_.host, std::to_string(url_.port), tcp::resolver::numeric_service,
                                [self = shared_from_this()](beast::error_code error, tcp::resolver::results_type found) {
                                    self->onResolved(error, std::move(found));
                                });
    }

    void send(std::string text) {
        if (ended_) return;
        outbox_.push_back(std::move(text));
        writeNext();
    }

    // A polite close once open; before that, the attempt simply stops.
    void close() {
        if (ended_ || closing_) return;
        if (!opened_) {
            finish("stopped before it was open");
            return;
        }
        closing_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = shared_from_this()](beast::error_code) { self->finish("closed by the client"); });
    }

    // Ends it at once (the transport opens another, or is going away).
    void abandon(const char* why) { finish(why); }

private:
    void onResolved(beast::error_code error, tcp::resolver::results_type found) {
        if (ended_) return;
        if (error) return fail("the host name could not be resolved", error);
        beast::get_lowest_layer(ws_).expires_after(WebSocketTransport::kConnectTimeout);
        beast::get_lowest_layer(ws_).async_connect(
            found, [self = shared_from_this()](beast::error_code connected, const tcp::endpoint&) {
                self->onConnected(connected);
            });
    }

    void onConnected(beast::error_code error) {
        if (ended_) return;
        if (error) return fail("no connection", error);
        // From here on the WebSocket's own timers govern the stream.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout limits{};
        limits.handshake_timeout = WebSocketTransport::kConnectTimeout;
        limits.idle_timeout = WebSocketTransport::kIdleTimeout;
        limits.keep_alive_pings = true;
        ws_.set_option(limits);
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& request) { request.set(beast::http::field::user_agent, "kelotile"); }));
        ws_.read_message_max(maxFrameBytes_);
        ws_.async_handshake(url_.hostHeader, url_.path,
                            [self = shared_from_this()](beast::error_code upgraded) { self->onUpgraded(upgraded); });
    }

    void onUpgraded(beast::error_code error) {
        if (ended_) return;
        if (error) return fail("the WebSocket upgrade failed", error);
        opened_ = true;
        ws_.text(true);
        report_({Event::Kind::OPENED, ""});
        readNext();
        writeNext();
    }

    void readNext() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (self->ended_) return;
            if (error) return self->onReadFailed(error);
            self->report_({Event::Kind::TEXT, beast::buffers_to_string(self->buffer_.data())});
            self->buffer_.consume(self->buffer_.size());
            self->readNext();
        });
    }

    void onReadFailed(beast::error_code error) {
        if (error != websocket::error::closed) return fail("the connection was lost", error);
        const websocket::close_reason& reason = ws_.reason();
        std::string why = "closed by the server (" + std::to_string(reason.code);
        if (!reason.reason.empty()) why += " " + std::string(reason.reason.c_str());
        finish(why + ")");
    }

    void writeNext() {
        if (!opened_ || ended_ || writing_ || outbox_.empty()) return;
        writing_ = true;
        auto frame = std::make_shared<std::string>(std::move(outbox_.front()));
        outbox_.pop_front();
        ws_.async_write(asio::buffer(*frame), [self = shared_from_this(), frame](beast::error_code error, std::size_t) {
            if (self->ended_) return;
            self->writing_ = false;
            if (error) return self->fail("a frame could not be sent", error);
            self->writeNext();
        });
    }

    void fail(const char* what, beast::error_code error) { finish(std::string(what) + ": " + error.message()); }

    void finish(const std::string& why) {
        if (ended_) return;
        ended_ = true;
        outbox_.clear();
        report_({Event::Kind::CLOSED, why});
        // Whatever is still in progress completes at once with an error, which is ignored.
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    tcp::resolver resolver_;
    websocket::stream<beast::tcp_stream> ws_;
    std::size_t maxFrameBytes_;
    Report report_;
    net::PlainUrl url_;
    beast::flat_buffer buffer_;
    std::deque<std::string> outbox_;
    bool opened_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool ended_ = false;
};

}  // namespace

class WebSocketTransport::Worker {
public:
    explicit Worker(std::size_t maxFrameBytes)
        : maxFrameBytes_(maxFrameBytes), work_(asio::make_work_guard(io_)), thread_([this] { io_.run(); }) {}

    ~Worker() {
        asio::post(io_, [this] {
            if (session_) session_->abandon("the connection is being destroyed");
            session_.reset();
            work_.reset();
            io_.stop();
        });
        thread_.join();
    }

    void open(const std::string& url) {
        std::string whyNot;
        std::optional<net::PlainUrl> parsed = net::parsePlainUrl(url, "ws", whyNot);
        asio::post(io_, [this, parsed = std::move(parsed), whyNot] {
            if (session_) session_->abandon("closed for a new connection");
            session_.reset();
            if (!parsed) return report({Event::Kind::CLOSED, whyNot});
            session_ = std::make_shared<Session>(io_, maxFrameBytes_, [this](Event event) { report(std::move(event)); });
            session_->start(*parsed);
        });
    }

    void send(std::string text) {
        asio::post(io_, [this, text = std::move(text)]() mutable {
            if (session_) session_->send(std::move(text));
        });
    }

    void close() {
        asio::post(io_, [this] {
            if (session_) session_->close();
        });
    }

    std::vector<Event> takeEvents() {
        std::vector<Event> taken;
        std::lock_guard<std::mutex> lock(mutex_);
        taken.swap(events_);
        return taken;
    }

private:
    void report(Event event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }

    std::size_t maxFrameBytes_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::shared_ptr<Session> session_;  // the worker thread's only
    std::mutex mutex_;                  // guards events_, the one thing both threads touch
    std::vector<Event> events_;
    std::thread thread_;  // last: it starts running once everything above exists
};

WebSocketTransport::WebSocketTransport(std::size_t maxFrameBytes) : worker_(std::make_unique<Worker>(maxFrameBytes)) {}

WebSocketTransport::~WebSocketTransport() = default;

void WebSocketTransport::open(const std::string& url) { worker_->open(url); }
void WebSocketTransport::send(std::string text) { worker_->send(std::move(text)); }
void WebSocketTransport::close() { worker_->close(); }
std::vector<Transport::Event> WebSocketTransport::takeEvents() { return worker_->takeEvents(); }

}  // namespace sdk::backend
