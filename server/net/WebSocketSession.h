#pragma once
// One client socket: the TLS handshake when the listener serves TLS, the HTTP upgrade on /ws (or one GET of the web build's files, when the server
// serves them), then WebSocket text frames in and out, on its own
// strand. It owns the Connection that does the talking and gives it a Transport: an outgoing
// queue written one frame at a time, a close after the queue is sent, the handshake and idle
// time-outs (with keep-alive pings, whose pongs count as activity), and reading that pauses
// while the connection waits for storage or the client does not read what it is sent.
//
// What a client can make the server hold is bounded: a frame is kept up to the upload size; one
// larger is read through without being kept and answered with an error (up to 16 upload sizes;
// then 1009), a binary frame is refused (1003), and the answers queued for a client
// that does not take them are counted in bytes, per connection and over every connection
// (OutgoingFrame.h), past which the client is closed (1008 or 1013) and its queue dropped; a
// close such a client does not take, or an idle one, cuts it off.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "server/net/HttpRoute.h"
#include "server/net/SessionStream.h"
#include "server/service/Connection.h"

namespace keloserver {

class ConnectionSet;

class WebSocketSession final : public Transport,
                               public LiveSession,
                               public std::enable_shared_from_this<WebSocketSession> {
public:
    // tls null: the connection is plain.
    WebSocketSession(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls,
                     Service& service, ConnectionSet& sessions);
    ~WebSocketSession() override;

    void start();
    // Closes with 1001 after what is queued; from any thread.
    void shutDown();
    // Reads no more, answers what is in flight, then closes with 1012; from any thread.
    void drain();

    // Transport
    void send(OutgoingFrame frame) override;
    void closeAfterSending(std::uint16_t code, const std::string& reason) override;
    void onStrand(std::function<void()> work) override;
    void readingChanged() override { readIfWanted(); }
    std::shared_ptr<LiveSession> liveSession() override { return shared_from_this(); }
    std::string peerAddress() const override { return clientAddress_; }

    // LiveSession
    void terminate() override;

private:
    using Clock = std::chrono::steady_clock;

    void handshakeTls();
    void readUpgrade();
    void onUpgradeRead(boost::beast::error_code error);
    void refuseHttp(boost::beast::http::status status, const char* body);
    // A GET of the web build's files (the settings' web root), then the connection closes.
    void serveFile();
    // A request of a route of the service (HttpRoute.h), then the connection closes.
    void serveHttp(HttpRoute& route, const std::string& path);
    // quiet: a route the log leaves out (HttpRoute::quiet).
    void writeHttp(HttpResponse response, const std::string& path, bool quiet);
    // After an HTTP answer: TLS's close_notify (briefly waited for), then the end.
    void endHttp(const std::string& line);
    void onAccepted(boost::beast::error_code error);
    void readIfWanted();
    void readSome();
    void onRead(boost::beast::error_code error);
    void refuseFrame(std::uint16_t code, const char* reason);
    void readOversized();
    void writeNext();
    // Drops the answers not yet being written and closes with code; the client is cut off when
    // it has not taken the close in time.
    void closeUnread(std::uint16_t code, const char* reason);
    void cutOffUnlessClosed();
    void popWritten();
    void startClose();
    void armHandshakeTimer();
    void armIdleTimer();
    void onIdleCheck();
    void finish(const std::string& why);

    SessionStream ws_;
    Service& service_;
    ConnectionSet& sessions_;
    Connection connection_;
    const std::string peerAddress_;
    const std::string peer_;
    // The client's address without its port: the peer's, or behind a trusted balancer the one
    // it forwards (ForwardedFor.h); known once the upgrade request is read.
    std::string clientAddress_;
    // " (balancer request ID)" in this connection's first log line when a trusted balancer named
    // the request (ForwardedFor.h), so its log and ours can be matched; "" otherwise.
    std::string balancerTag_;

    boost::beast::flat_buffer buffer_;
    // The frame being read over the upload size: what is kept of it, and its bytes so far.
    std::unique_ptr<FrameFields> oversized_;
    std::size_t oversizedBytes_ = 0;
    boost::beast::http::request<boost::beast::http::string_body> upgrade_;
    std::shared_ptr<boost::beast::http::response<boost::beast::http::string_body>> refusal_;

    std::deque<OutgoingFrame> outbox_;
    bool reading_ = false;
    bool writing_ = false;
    bool opened_ = false;
    bool counted_ = false;
    bool closeRequested_ = false;
    bool closeStarted_ = false;
    bool pinging_ = false;
    bool finished_ = false;
    bool connectionClosed_ = false;  // told to connection_, which may be before the socket ends
    boost::beast::websocket::close_reason closeReason_;

    boost::asio::steady_timer handshakeTimer_;
    boost::asio::steady_timer idleTimer_;
    Clock::time_point lastHeard_;
};

// The sessions open now, so a stopping server can close each one.
class ConnectionSet {
public:
    void add(const std::shared_ptr<WebSocketSession>& session);
    void remove(const WebSocketSession* session);
    void shutDownAll();
    void drainAll();
    std::size_t size() const;

private:
    void forEachOpen(const std::function<void(WebSocketSession&)>& act);

    mutable std::mutex mutex_;
    std::unordered_map<const WebSocketSession*, std::weak_ptr<WebSocketSession>> sessions_;
    std::size_t removedSinceTrim_ = 0;  // under mutex_
};

}  // namespace keloserver
