#include "server/net/WebSocketSession.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <limits>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include "protocol/Limits.h"
#include "protocol/Messages.h"
#include "server/net/ForwardedFor.h"
#include "server/net/StaticFiles.h"
#include "server/service/Log.h"

namespace keloserver {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

// Frames queued for a client that does not read them before this connection reads no more.
constexpr std::size_t kMaxQueuedFrames = 64;
// What a read of a frame asks room for: small at first (most requests are), then as much as the
// frame has so far, so a large frame grows the buffer by doubling and a thousand idle sessions
// hold little.
constexpr std::size_t kFirstReadBytes = 4 * 1024;
constexpr std::size_t kMaxReadBytes = 256 * 1024;
// A read buffer grown past this by a large frame is given back once the frame is handled.
constexpr std::size_t kKeptReadBufferBytes = 8 * 1024;
// A frame over the upload size is read through and answered up to this many upload sizes (64 MiB
// by default); a longer one is no request but a stream, and closes the connection.
constexpr std::size_t kMaxOversizedUploads = 16;
// Ended sessions after which free memory goes back to the system.
constexpr std::size_t kTrimAfterSessions = 256;

// Settings give times as fractional seconds, so 2.5 becomes 2500 ms in clock ticks; anything finer
// than a tick is cut off.
std::chrono::steady_clock::duration seconds(double value) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

std::string addressOf(const boost::asio::ip::tcp::socket& socket) {
    boost::system::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    return error ? std::string() : endpoint.address().to_string();
}

std::string describe(const boost::asio::ip::tcp::socket& socket) {
    // The error_code overload keeps a peer that has already gone from throwing out of the
    // session's constructor.
    boost::system::error_code error;
    const auto endpoint = socket.remote_endpoint(error);
    if (error) return "an unknown peer";
    return endpoint.address().to_string() + ":" + std::to_string(endpoint.port());
}

std::string reasonOf(const beast::error_code& error) {
    if (error == websocket::error::closed) return "closed by the client";
    if (error == websocket::error::message_too_big) return "frame over the size limit";
    if (error == beast::error::timeout) return "timed out";
    return error.message();
}

}  // namespace

WebSocketSession::WebSocketSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls,
                                   Service& service, ConnectionSet& sessions)
    : ws_(std::move(socket), std::move(tls)),
      service_(service),
      sessions_(sessions),
      connection_(service, *this, service.nextConnectionNumber()),
      peerAddress_(addressOf(ws_.tcp().socket())),
      peer_(describe(ws_.tcp().socket())),
      clientAddress_(peerAddress_),
      handshakeTimer_(ws_.get_executor()),
      idleTimer_(ws_.get_executor()) {}

// The set is keyed by address, so the entry must go before that address can be used by another
// session.
WebSocketSession::~WebSocketSession() { sessions_.remove(this); }

void WebSocketSession::start() {
    sessions_.add(shared_from_this());
    boost::asio::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->handshakeTls(); });
}

void WebSocketSession::onStrand(std::function<void()> work) {
    // post() never runs work inside the call, so a caller may hold its own locks or be halfway
    // through changing state. The captured self is what lets callers pass a lambda with a bare
    // this.
    boost::asio::post(ws_.get_executor(), [self = shared_from_this(), work = std::move(work)] { work(); });
}

void WebSocketSession::shutDown() {
    onStrand([this] {
        // Before the upgrade there is no WebSocket to send a close frame on, so the socket is
        // simply dropped.
        if (!opened_) {
            finish("server stopping");
            return;
        }
        closeAfterSending(protocol::close::kGoingAway, "server stopping");
    });
}

void WebSocketSession::drain() {
    onStrand([this] {
        if (!opened_) finish("server stopping");
        else connection_.drain();
    });
}

void WebSocketSession::terminate() {
    onStrand([this] { connection_.terminated(); });
}

// --- the HTTP upgrade ----------------------------------------------------------------------

// The TLS handshake and the HTTP request after it share the handshake time-out.
void WebSocketSession::handshakeTls() {
    ws_.tcp().expires_after(seconds(service_.settings().limits.handshakeSeconds));
    if (!ws_.secure()) {
        readUpgrade();
        return;
    }
    ws_.async_tls_handshake([self = shared_from_this()](beast::error_code error) {
        if (self->finished_) return;
        if (error) {
            self->finish("TLS handshake failed: " + reasonOf(error));
            return;
        }
        self->readUpgrade();
    });
}

void WebSocketSession::readUpgrade() {
    ws_.async_read_http(buffer_, upgrade_,
                        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onUpgradeRead(error); });
}

void WebSocketSession::onUpgradeRead(beast::error_code error) {
    if (finished_) return;
    if (error) {
        finish("no WebSocket upgrade: " + reasonOf(error));
        return;
    }
    std::vector<std::string_view> forwardedFor;
    for (auto [field, end] = upgrade_.equal_range("X-Forwarded-For"); field != end; ++field)
        forwardedFor.push_back(field->value());
    clientAddress_ = clientAddress(clientAddress_, forwardedFor, service_.settings().trustedProxies);
    const std::string balancerId =
        balancerRequestId(peerAddress_, upgrade_["X-Request-Id"], service_.settings().trustedProxies);
    if (!balancerId.empty()) balancerTag_ = " (balancer request " + balancerId + ")";
    const std::string target(upgrade_.target());
    const std::string path = target.substr(0, target.find('?'));
    if (path != protocol::kEndpointPath) {
        if (HttpRoute* route = service_.httpRouteFor(path)) {
            serveHttp(*route, path);
            return;
        }
        if (!service_.settings().webRoot.empty()) {
            serveFile();
            return;
        }
        refuseHttp(http::status::not_found, "The game's backend is at /ws.\n");
        return;
    }
    if (!websocket::is_upgrade(upgrade_)) {
        refuseHttp(http::status::upgrade_required, "/ws speaks WebSocket only.\n");
        return;
    }
    // From here the WebSocket stream keeps its own time: the handshake time-out covers the
    // opening and the closing handshakes; idleness is this session's own check.
    ws_.tcp().expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = seconds(service_.settings().limits.handshakeSeconds);
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    // The size of a frame is this session's own check (onRead): Beast's would reset a client
    // that sends a large frame whole instead of telling it 1009.
    ws_.read_message_max(std::numeric_limits<std::uint64_t>::max());
    ws_.text(true);
    ws_.control_callback([this](websocket::frame_type, beast::string_view) { lastHeard_ = Clock::now(); });
    ws_.async_accept(upgrade_, [self = shared_from_this()](beast::error_code error) { self->onAccepted(error); });
}

void WebSocketSession::serveFile() {
    refusal_ = std::make_shared<http::response<http::string_body>>(web::answer(service_.settings().webRoot, upgrade_));
    refusal_->keep_alive(false);
    const auto status = refusal_->result_int();
    ws_.async_write_http(*refusal_, [self = shared_from_this(), status](beast::error_code, std::size_t) {
        // The path only: a query may carry a token.
        const std::string target(self->upgrade_.target());
        self->endHttp("HTTP " + std::to_string(status) + " for " + target.substr(0, target.find('?')));
    });
}

void WebSocketSession::refuseHttp(http::status status, const char* body) {
    refusal_ = std::make_shared<http::response<http::string_body>>(status, upgrade_.version());
    refusal_->set(http::field::content_type, "text/plain");
    refusal_->keep_alive(false);
    refusal_->body() = body;
    refusal_->prepare_payload();
    ws_.async_write_http(*refusal_, [self = shared_from_this()](beast::error_code, std::size_t) {
        self->endHttp("not a WebSocket upgrade on " + std::string(protocol::kEndpointPath));
    });
}

void WebSocketSession::serveHttp(HttpRoute& route, const std::string& path) {
    route.serve(upgrade_, peerAddress(), [self = shared_from_this(), path, quiet = route.quiet()](HttpResponse response) {
        boost::asio::post(self->ws_.get_executor(), [self, path, quiet, response = std::move(response)]() mutable {
            self->writeHttp(std::move(response), path, quiet);
        });
    });
}

void WebSocketSession::writeHttp(HttpResponse response, const std::string& path, bool quiet) {
    refusal_ = std::make_shared<http::response<http::string_body>>(std::move(response));
    refusal_->version(upgrade_.version());
    refusal_->keep_alive(false);
    refusal_->prepare_payload();
    const std::string line =
        quiet ? ""
              : std::string(upgrade_.method_string()) + " " + path + " " + std::to_string(refusal_->result_int()) +
                    balancerTag_;
    ws_.async_write_http(*refusal_, [self = shared_from_this(), line](beast::error_code, std::size_t) {
        self->endHttp(line);
    });
}

void WebSocketSession::endHttp(const std::string& line) {
    if (finished_ || !ws_.secure()) {
        finish(line);
        return;
    }
    ws_.tcp().expires_after(seconds(service_.settings().limits.handshakeSeconds));
    ws_.async_tls_shutdown([self = shared_from_this(), line](beast::error_code) { self->finish(line); });
}

void WebSocketSession::onAccepted(beast::error_code error) {
    // Finished while the upgrade was being answered (the server stopping): the answer may still
    // have gone out, but this connection is over and must not open, count or arm its timers.
    if (finished_) return;
    if (error) {
        finish("WebSocket upgrade failed: " + reasonOf(error));
        return;
    }
    opened_ = true;
    counted_ = true;
    lastHeard_ = Clock::now();
    const int open = ++service_.openConnections;
    const bool forwarded = clientAddress_ != peerAddress_;
    logLine("connection " + std::to_string(connection_.number()) + ": opened from " + peer_ +
            (forwarded ? " for " + clientAddress_ : "") + balancerTag_);
    if (open > service_.settings().limits.maxConnections) {
        logLine("connection " + std::to_string(connection_.number()) + ": refused, the server is full");
        closeAfterSending(protocol::close::kTryAgainLater, "server full");
        return;
    }
    connection_.opened();
    armHandshakeTimer();
    armIdleTimer();
    readIfWanted();
}

// --- frames in -----------------------------------------------------------------------------

void WebSocketSession::readIfWanted() {
    if (!opened_ || reading_ || finished_ || closeRequested_ || !connection_.wantsToRead() ||
        outbox_.size() >= kMaxQueuedFrames)
        return;
    readSome();
}

void WebSocketSession::readSome() {
    reading_ = true;
    // One byte past the upload size is enough to know a frame is over it.
    const std::size_t room = service_.settings().limits.uploadBytes + 1 - buffer_.size();
    const std::size_t ask = std::min(kMaxReadBytes, std::max(kFirstReadBytes, buffer_.size()));
    ws_.async_read_some(buffer_, std::min(room, ask),
                        [self = shared_from_this()](beast::error_code error, std::size_t) { self->onRead(error); });
}

void WebSocketSession::onRead(beast::error_code error) {
    reading_ = false;
    if (error) {
        finish(reasonOf(error));
        return;
    }
    lastHeard_ = Clock::now();
    if (ws_.got_binary()) {
        refuseFrame(protocol::close::kUnsupportedData, "binary frames are not read");
        return;
    }
    if (oversized_ || buffer_.size() > service_.settings().limits.uploadBytes) {
        readOversized();
        return;
    }
    if (!ws_.is_message_done()) {
        // The rest of a frame already begun is read whatever the connection waits for.
        readSome();
        return;
    }
    const std::string text = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    if (buffer_.capacity() > kKeptReadBufferBytes) buffer_.shrink_to_fit();
    connection_.received(text);
    readIfWanted();
}

// A text frame over the upload size is read to its end and dropped as it comes, but for the few
// fields its answer needs (FrameFields), so the client is answered with an error and stays
// connected. Before the handshake, or past kMaxOversizedUploads upload sizes, it is refused.
void WebSocketSession::readOversized() {
    oversizedBytes_ += buffer_.size();
    if (!connection_.handshakeDone() ||
        oversizedBytes_ > kMaxOversizedUploads * service_.settings().limits.uploadBytes) {
        oversized_.reset();
        refuseFrame(protocol::close::kMessageTooBig, "frame over the size limit");
        return;
    }
    if (!oversized_) oversized_ = std::make_unique<FrameFields>(Connection::oversizedFrameFields());
    const auto data = buffer_.data();
    oversized_->feed(std::string_view(static_cast<const char*>(data.data()), data.size()));
    buffer_.consume(buffer_.size());
    if (!ws_.is_message_done()) {
        readSome();
        return;
    }
    logLine("connection " + std::to_string(connection_.number()) + ": a frame of " + std::to_string(oversizedBytes_) +
            " bytes, over the size limit, dropped");
    const std::unique_ptr<FrameFields> fields = std::move(oversized_);
    oversizedBytes_ = 0;
    buffer_.shrink_to_fit();
    connection_.receivedOversized(*fields);
    readIfWanted();
}

// The close frame goes out after what is queued; Beast then reads and drops the rest of the
// client's frame until the client answers the close, so the client hears the code.
void WebSocketSession::refuseFrame(std::uint16_t code, const char* reason) {
    logLine("connection " + std::to_string(connection_.number()) + ": " + reason);
    buffer_.consume(buffer_.size());
    buffer_.shrink_to_fit();
    closeAfterSending(code, reason);
}

// --- frames out ----------------------------------------------------------------------------

// The frame counts already, with every answer made for this client and not taken.
void WebSocketSession::send(OutgoingFrame frame) {
    if (finished_ || closeStarted_) return;
    // The first answer of an empty queue is always taken: a client that reads gets even an
    // answer larger than the limits.
    if (!outbox_.empty()) {
        const Limits& limits = service_.settings().limits;
        if (connection_.unreadAnswerBytes() > limits.answerBytes) {
            closeUnread(protocol::close::kPolicyViolation, "answers not read");
            return;
        }
        if (service_.unreadAnswers()->bytes() > limits.answerTotalBytes) {
            closeUnread(protocol::close::kTryAgainLater, "server busy: answers not read");
            return;
        }
    }
    outbox_.push_back(std::move(frame));
    if (!writing_) writeNext();
}

void WebSocketSession::popWritten() { outbox_.pop_front(); }

void WebSocketSession::writeNext() {
    if (outbox_.empty()) {
        writing_ = false;
        if (closeRequested_) startClose();
        else readIfWanted();
        return;
    }
    writing_ = true;
    const auto pieces = outbox_.front().pieces();
    const std::array<boost::asio::const_buffer, 3> buffers{
        boost::asio::buffer(pieces[0]), boost::asio::buffer(pieces[1]), boost::asio::buffer(pieces[2])};
    ws_.async_write(buffers,
                    [self = shared_from_this()](beast::error_code error, std::size_t) {
                        if (error) {
                            self->finish("sending failed: " + reasonOf(error));
                            return;
                        }
                        self->popWritten();
                        self->writeNext();
                    });
}

void WebSocketSession::closeUnread(std::uint16_t code, const char* reason) {
    logLine("connection " + std::to_string(connection_.number()) + ": closed, " + reason + " (" +
            std::to_string(connection_.unreadAnswerBytes()) + " bytes unread)");
    // The frame being written stays until its write ends; the rest can go at once.
    const std::size_t keep = writing_ ? 1 : 0;
    while (outbox_.size() > keep) outbox_.pop_back();
    closeRequested_ = false;
    closeAfterSending(code, reason);
    startClose();
    // Its answers will not be sent, so what it still waits for is not worth making.
    connectionClosed_ = true;
    connection_.closed(reason);
    cutOffUnlessClosed();
}

// A client that reads nothing never takes the close frame either.
void WebSocketSession::cutOffUnlessClosed() {
    idleTimer_.expires_after(seconds(service_.settings().limits.handshakeSeconds));
    idleTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->finish("cut off: the close was not taken");
    });
}

void WebSocketSession::closeAfterSending(std::uint16_t code, const std::string& reason) {
    // The first request decides the code and reason; later ones are ignored.
    if (closeRequested_ || finished_) return;
    closeRequested_ = true;
    closeReason_ = websocket::close_reason(static_cast<websocket::close_code>(code), reason);
    // With a write under way the close waits, and writeNext() starts it when the queue runs dry.
    if (!writing_) startClose();
}

void WebSocketSession::startClose() {
    if (closeStarted_ || finished_) return;
    closeStarted_ = true;
    // From here the stream's own handshake time-out limits how long the client may take to answer
    // the close.
    handshakeTimer_.cancel();
    idleTimer_.cancel();
    const std::string why = closeReason_.reason.c_str();
    ws_.async_close(closeReason_, [self = shared_from_this(), why](beast::error_code) { self->finish(why); });
}

// --- time-outs -----------------------------------------------------------------------------

void WebSocketSession::armHandshakeTimer() {
    handshakeTimer_.expires_after(seconds(service_.settings().limits.handshakeSeconds));
    // A successful handshake does not cancel this timer, so the handler asks whether one took
    // place. A cancelled wait arrives with an error and does nothing.
    handshakeTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error && !self->connection_.handshakeDone()) self->connection_.handshakeExpired();
    });
}

void WebSocketSession::armIdleTimer() {
    // Checking four times per idle period limits how late the close can be. With 60 seconds a
    // check comes every 15: a client last heard just after one check is pinged about 45 seconds
    // after that check and closed at about 75.
    idleTimer_.expires_after(seconds(service_.settings().limits.idleSeconds / 4));
    idleTimer_.async_wait([self = shared_from_this()](beast::error_code error) {
        if (!error) self->onIdleCheck();
    });
}

void WebSocketSession::onIdleCheck() {
    if (finished_ || closeRequested_) return;
    const double quiet = std::chrono::duration<double>(Clock::now() - lastHeard_).count();
    const double idle = service_.settings().limits.idleSeconds;
    if (quiet >= idle) {
        logLine("connection " + std::to_string(connection_.number()) + ": idle");
        closeAfterSending(protocol::close::kNormal, "idle");
        // Still writing: to a client that takes nothing, perhaps.
        if (!closeStarted_) cutOffUnlessClosed();
        return;
    }
    // Half the time gone: a live client answers a ping with a pong, which counts as heard.
    if (quiet >= idle / 2 && !pinging_) {
        pinging_ = true;
        ws_.async_ping({}, [self = shared_from_this()](beast::error_code) { self->pinging_ = false; });
    }
    armIdleTimer();
}

// --- the end -------------------------------------------------------------------------------

void WebSocketSession::finish(const std::string& why) {
    if (finished_) return;
    finished_ = true;
    handshakeTimer_.cancel();
    idleTimer_.cancel();
    if (counted_) --service_.openConnections;
    if (opened_ && !connectionClosed_) connection_.closed(why);
    else if (!opened_ && !why.empty()) logLine("connection " + std::to_string(connection_.number()) + " from " + peer_ + ": " + why);
    beast::error_code ignored;
    ws_.tcp().socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ignored);
    ws_.tcp().socket().close(ignored);
}

// --- the open sessions ---------------------------------------------------------------------

void ConnectionSet::add(const std::shared_ptr<WebSocketSession>& session) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The pointer is weak, so being listed does not keep a session alive.
    sessions_[session.get()] = session;
}

void ConnectionSet::remove(const WebSocketSession* session) {
    bool trim = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sessions_.erase(session);
        trim = sessions_.empty() || ++removedSinceTrim_ >= kTrimAfterSessions;
        if (trim) removedSinceTrim_ = 0;
    }
    // What a crowd of sessions left behind (answers, parsed requests, buffers, on every thread's
    // heap) goes back to the system when the crowd is gone.
    if (trim) malloc_trim(0);
}

void ConnectionSet::forEachOpen(const std::function<void(WebSocketSession&)>& act) {
    std::vector<std::shared_ptr<WebSocketSession>> open;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [address, session] : sessions_)
            if (auto alive = session.lock()) open.push_back(std::move(alive));
    }
    for (auto& session : open) act(*session);
}

void ConnectionSet::shutDownAll() {
    forEachOpen([](WebSocketSession& session) { session.shutDown(); });
}

void ConnectionSet::drainAll() {
    forEachOpen([](WebSocketSession& session) { session.drain(); });
}

std::size_t ConnectionSet::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts sessions that are not yet destroyed, including those still in the HTTP stage and
    // finished ones that a handler keeps alive.
    return sessions_.size();
}

}  // namespace keloserver
