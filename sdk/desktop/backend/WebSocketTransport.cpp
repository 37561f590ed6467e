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
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "sdk/desktop/net/TlsClient.h"
#include "sdk/websocket/Url.h"

namespace sdk::backend {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Event = Transport::Event;
using PlainWebSocket = websocket::stream<beast::tcp_stream>;
using TlsWebSocket = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// What the worker asks of a connection, whichever its stream.
class Session {
public:
    using Report = std::function<void(Event)>;
    virtual ~Session() = default;
    virtual void start(net::ServiceUrl url) = 0;
    virtual void send(std::string text) = 0;
    virtual void close() = 0;
    virtual void abandon(const char* why) = 0;
};

// One connection, from the name look-up to its end, over a plain or a TLS stream (after the TCP
// connection: the TLS handshake, which verifies the server as TlsClient.h says, then the
// WebSocket upgrade); lives on the worker thread only. It reports
// OPENED at most once and CLOSED exactly once, and nothing after CLOSED.
//
// Once it has ended, what was in progress still completes (at once, after the socket's close,
// or already queued before it, without an error): every completion handler first asks ended_
// and then does nothing, and the frame being written belongs to its write, not to the outbox,
// so that ending may drop the outbox while the write still reads its frame.
template <typename WebSocket>
class SessionOn final : public Session, public std::enable_shared_from_this<SessionOn<WebSocket>> {
public:
    static constexpr bool kTls = std::is_same_v<WebSocket, TlsWebSocket>;

    // tls: the client context of a TLS stream; null for a plain one.
    SessionOn(asio::io_context& io, std::shared_ptr<asio::ssl::context> tls, std::size_t maxFrameBytes, Report report)
        : resolver_(io),
          tls_(std::move(tls)),
          ws_(makeStream(io, tls_.get())),
          maxFrameBytes_(maxFrameBytes),
          report_(std::move(report)) {}

    void start(net::ServiceUrl url) override {
        url_ = std::move(url);
        resolver_.async_resolve(url_.host, std::to_string(url_.port), tcp::resolver::numeric_service,
                                [self = this->shared_from_this()](beast::error_code error,
                                                                  tcp::resolver::results_type found) {
                                    self->onResolved(error, std::move(found));
                                });
    }

    void send(std::string text) override {
        if (ended_) return;
        outbox_.push_back(std::move(text));
        writeNext();
    }

    // A polite close once open; before that, the attempt simply stops.
    void close() override {
        if (ended_ || closing_) return;
        if (!opened_) {
            finish("stopped before it was open");
            return;
        }
        closing_ = true;
        ws_.async_close(websocket::close_code::normal,
                        [self = this->shared_from_this()](beast::error_code) { self->finish("closed by the client"); });
    }

    // Ends it at once (the transport opens another, or is going away).
    void abandon(const char* why) override { finish(why); }

private:
    static WebSocket makeStream(asio::io_context& io, asio::ssl::context* tls) {
        if constexpr (kTls) return WebSocket(io, *tls);
        else return WebSocket(io);
    }

    void onResolved(beast::error_code error, tcp::resolver::results_type found) {
        if (ended_) return;
        if (error) return fail("the host name could not be resolved", error);
        beast::get_lowest_layer(ws_).expires_after(WebSocketTransport::kConnectTimeout);
        beast::get_lowest_layer(ws_).async_connect(
            found, [self = this->shared_from_this()](beast::error_code connected, const tcp::endpoint&) {
                self->onConnected(connected);
            });
    }

    void onConnected(beast::error_code error) {
        if (ended_) return;
        if (error) return fail("no connection", error);
        // Requests are small frames, each wanted at once: no waiting for the server's ACK of the
        // last piece before the next goes (a TLS flight, a frame written in parts).
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
        if constexpr (kTls) {
            std::string whyNot;
            SSL* ssl = ws_.next_layer().native_handle();
            if (!net::expectHost(ssl, url_.host, whyNot)) return finish(whyNot);
            beast::get_lowest_layer(ws_).expires_after(WebSocketTransport::kConnectTimeout);
            ws_.next_layer().async_handshake(asio::ssl::stream_base::client,
                                             [self = this->shared_from_this()](beast::error_code handshaken) {
                                                 self->onTlsHandshake(handshaken);
                                             });
        } else {
            upgrade();
        }
    }

    void onTlsHandshake(beast::error_code error) {
        if (ended_) return;
        if (error) return finish(net::tlsFailure(ws_.next_layer().native_handle(), error, url_.host));
        upgrade();
    }

    void upgrade() {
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
                            [self = this->shared_from_this()](beast::error_code upgraded) { self->onUpgraded(upgraded); });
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
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
            if (self->ended_) return;
            if (error) return self->onReadFailed(error);
            self->report_({Event::Kind::TEXT, beast::buffers_to_string(self->buffer_.data())});
            self->buffer_.consume(self->buffer_.size());
            self->readNext();
        });
    }

    void onReadFailed(beast::error_code error) {
        // This error means a proper closing handshake, whose code and reason ws_ now holds; any
        // other error is a broken connection.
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
        ws_.async_write(asio::buffer(*frame), [self = this->shared_from_this(), frame](beast::error_code error,
                                                                                      std::size_t) {
            if (self->ended_) return;
            self->writing_ = false;
            if (error) return self->fail("a frame could not be sent", error);
            self->writeNext();
        });
    }

    void fail(const char* what, beast::error_code error) { finish(std::string(what) + ": " + error.message()); }

    void finish(const std::string& why) {
        if (ended_) return;
        // Set before anything else, so the handlers that fail because of the cancelling below
        // return at the check above and CLOSED is not reported again.
        ended_ = true;
        outbox_.clear();
        report_({Event::Kind::CLOSED, why});
        // Whatever is still in progress completes at once with an error, which is ignored.
        resolver_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    tcp::resolver resolver_;
    std::shared_ptr<asio::ssl::context> tls_;  // before ws_, which uses it
    WebSocket ws_;
    std::size_t maxFrameBytes_;
    Report report_;
    net::ServiceUrl url_;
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
    Worker(std::size_t maxFrameBytes, std::string caFile)
        : maxFrameBytes_(maxFrameBytes),
          caFile_(std::move(caFile)),
          work_(asio::make_work_guard(io_)),
          thread_([this] { io_.run(); }) {}

    ~Worker() {
        // The teardown is posted because the session belongs to the worker thread. It runs after
        // calls posted earlier, though their texts may not have left yet.
        asio::post(io_, [this] {
            if (session_) session_->abandon("the connection is being destroyed");
            session_.reset();
            work_.reset();
            // Makes run() return without waiting for the cancelled operations' handlers, so the
            // join below can finish.
            io_.stop();
        });
        thread_.join();
    }

    void open(const std::string& url) {
        std::string whyNot;
        std::optional<net::ServiceUrl> parsed = net::parseServiceUrl(url, "ws", whyNot);
        asio::post(io_, [this, parsed = std::move(parsed), whyNot]() mutable {
            if (session_) session_->abandon("closed for a new connection");
            session_.reset();
            if (!parsed) return report({Event::Kind::CLOSED, whyNot});
            session_ = makeSession(*parsed, whyNot);
            if (!session_) return report({Event::Kind::CLOSED, whyNot});
            session_->start(*parsed);
        });
    }

    void send(std::string text) {
        asio::post(io_, [this, text = std::move(text)]() mutable {
            // With no session the text is dropped, and an ended session ignores it as well.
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
        // Swapping keeps the lock short and leaves events_ empty, so each event is handed out
        // once, in order.
        taken.swap(events_);
        return taken;
    }

private:
    std::shared_ptr<Session> makeSession(const net::ServiceUrl& url, std::string& whyNot) {
        Session::Report report = [this](Event event) { this->report(std::move(event)); };
        if (!url.secure) return std::make_shared<SessionOn<PlainWebSocket>>(io_, nullptr, maxFrameBytes_, report);
        // Asked for each connection, so a CA file put right is used at the next.
        auto tls = net::tlsClientContext(caFile_, whyNot);
        if (!tls) return nullptr;
        return std::make_shared<SessionOn<TlsWebSocket>>(io_, std::move(tls), maxFrameBytes_, report);
    }

    void report(Event event) {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(std::move(event));
    }

    std::size_t maxFrameBytes_;
    std::string caFile_;
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    std::shared_ptr<Session> session_;  // the worker thread's only
    std::mutex mutex_;                  // guards events_, the one thing both threads touch
    std::vector<Event> events_;
    std::thread thread_;  // last: it starts running once everything above exists
};

WebSocketTransport::WebSocketTransport(std::size_t maxFrameBytes, std::string caFile)
    : worker_(std::make_unique<Worker>(maxFrameBytes, std::move(caFile))) {}

// Defined here because unique_ptr needs the complete Worker to delete it, and the header only
// declares it.
WebSocketTransport::~WebSocketTransport() = default;

void WebSocketTransport::open(const std::string& url) { worker_->open(url); }
void WebSocketTransport::send(std::string text) { worker_->send(std::move(text)); }
void WebSocketTransport::close() { worker_->close(); }
std::vector<Transport::Event> WebSocketTransport::takeEvents() { return worker_->takeEvents(); }

}  // namespace sdk::backend
