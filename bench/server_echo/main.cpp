// server_echo: the floor under the server's cost. A bare Boost.Beast WebSocket server that holds
// the same exchange as kelotile-server (an upgrade on the same path, a challenge, the handshake's
// answer, then one answer a request) but does no work of its own: every frame is answered with a
// canned frame of the size the real server answers it with, carrying the request's id. What
// server_load measures here is Beast, the kernel's loopback and the load client on one core.
//
//   server_echo [--config FILE]   (the settings file is accepted, as the real server's, and unread)
//
// Listens on 127.0.0.1 on a free port, says "listening on 127.0.0.1:PORT" on standard output,
// runs on one thread and stops on SIGTERM or SIGINT.
#include <cstddef>
#include <iostream>
#include <memory>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "protocol/Handshake.h"
#include "protocol/Messages.h"

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// The sizes of kelotile-server's own frames for this exchange (read off its answers to
// server_load's client): the challenge's nonce, a device sign-in's answer and
// a level report's answer.
constexpr std::size_t kNonceChars = 32;  // base64 of the server's 24 random bytes
constexpr std::size_t kSignInAnswerBytes = 158;
constexpr std::size_t kReportAnswerBytes = 111;

// A frame of exactly `size` bytes (when the id leaves room) that the client reads as an answer
// to the request of that id.
std::string cannedAnswer(const std::string& requestId, std::size_t size) {
    std::string frame = "{\"@class\":\".LogEventResponse\",\"" + std::string(protocol::kRequestId) + "\":\"" +
                        requestId + "\",\"pad\":\"";
    const std::size_t tail = 2;  // "}
    frame.append(frame.size() + tail < size ? size - frame.size() - tail : 0, 'x');
    return frame + "\"}";
}

// The value of "requestId" in a frame, found as text: a bare server reads no JSON.
std::string requestIdOf(const std::string& frame) {
    const std::string key = "\"" + std::string(protocol::kRequestId) + "\":\"";
    const std::size_t at = frame.find(key);
    if (at == std::string::npos) return "";
    const std::size_t begin = at + key.size();
    const std::size_t end = frame.find('"', begin);
    return end == std::string::npos ? "" : frame.substr(begin, end - begin);
}

class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    explicit EchoSession(tcp::socket socket) : ws_(std::move(socket)) {}

    void start() {
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        ws_.async_accept([self = shared_from_this()](beast::error_code error) {
            if (error) return;
            self->ws_.text(true);
            self->send(protocol::handshake::challenge(std::string(kNonceChars, 'n')).dump());
        });
    }

private:
    void send(std::string text) {
        outgoing_ = std::move(text);
        ws_.async_write(asio::buffer(outgoing_), [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (!error) self->receive();
        });
    }

    void receive() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) return;
            const std::string frame = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->answer(frame);
        });
    }

    void answer(const std::string& frame) {
        const int seen = frames_++;
        if (seen == 0) return send(protocol::handshake::accepted().dump());
        send(cannedAnswer(requestIdOf(frame), seen == 1 ? kSignInAnswerBytes : kReportAnswerBytes));
    }

    beast::websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    std::string outgoing_;
    int frames_ = 0;
};

void acceptNext(tcp::acceptor& acceptor) {
    acceptor.async_accept([&acceptor](beast::error_code error, tcp::socket socket) {
        if (!error) std::make_shared<EchoSession>(std::move(socket))->start();
        if (acceptor.is_open()) acceptNext(acceptor);
    });
}

}  // namespace

int main() {
    asio::io_context io(1);
    tcp::acceptor acceptor(io, {asio::ip::make_address("127.0.0.1"), 0});
    acceptor.listen(asio::socket_base::max_listen_connections);
    asio::signal_set stop(io, SIGTERM, SIGINT);
    stop.async_wait([&](beast::error_code, int) { io.stop(); });
    acceptNext(acceptor);
    std::cout << "listening on 127.0.0.1:" << acceptor.local_endpoint().port() << std::endl;
    io.run();
    return 0;
}
