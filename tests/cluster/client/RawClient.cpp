/*
 * Speaks the server's WebSocket protocol one blocking step at a time, without the SDK's reconnects
 * and re-sends. The constructor connects, reads the server's challenge and answers it with an
 * HMAC; after that, request writes a frame as given and reads until the matching answer comes.
 * Network errors surface as exceptions.
 */
#include "RawClient.h"

#include <chrono>
#include <stdexcept>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "sdk/websocket/HandshakeHmac.h"
#include "sdk/websocket/Url.h"

namespace clustertest {
namespace {

namespace beast = boost::beast;
constexpr auto kStepTimeout = std::chrono::seconds(10);

}  // namespace

// io comes first because ws is built on it and must be destroyed before it.
struct RawClient::Socket {
    boost::asio::io_context io;
    beast::websocket::stream<beast::tcp_stream> ws{io};
    beast::flat_buffer buffer;
};

RawClient::RawClient(const std::string& url, const std::string& apiKey, const std::string& apiSecret)
    : socket_(std::make_unique<Socket>()) {
    std::string whyNot;
    const auto parsed = sdk::net::parseServiceUrl(url, "ws", whyNot);
    // The balancer's plain port: this client checks the instances, not TLS.
    if (parsed && parsed->secure) whyNot = "only ws:// is spoken here";
    if (!parsed || parsed->secure) throw std::runtime_error(url + ": " + whyNot);
    boost::asio::ip::tcp::resolver resolver(socket_->io);
    beast::get_lowest_layer(socket_->ws).expires_after(kStepTimeout);
    beast::get_lowest_layer(socket_->ws).connect(resolver.resolve(parsed->host, std::to_string(parsed->port)));
    socket_->ws.handshake(parsed->hostHeader, parsed->path);
    // The server speaks first: its nonce is needed for the HMAC, so this read has to precede the
    // request.
    const nlohmann::json challenge = receive();
    const std::string nonce = challenge.value("nonce", "");
    request({{"@class", ".HandshakeRequest"},
             {"apiKey", apiKey},
             {"hmac", sdk::backend::handshakeHmac(apiSecret, nonce)}});
}

RawClient::~RawClient() {
    beast::error_code ignored;
    // Drops the TCP connection without a WebSocket close; the error code overload keeps the
    // destructor from throwing.
    beast::get_lowest_layer(socket_->ws).socket().close(ignored);
}

nlohmann::json RawClient::receive() {
    beast::get_lowest_layer(socket_->ws).expires_after(kStepTimeout);
    // Empties the buffer first, since read appends and the last message would otherwise run into
    // this one.
    socket_->buffer.consume(socket_->buffer.size());
    socket_->ws.read(socket_->buffer);
    // With exceptions off, text that is not JSON gives a discarded value, which is not an object
    // and so matches no request id.
    return nlohmann::json::parse(beast::buffers_to_string(socket_->buffer.data()), nullptr, false);
}

nlohmann::json RawClient::request(const nlohmann::json& frame) {
    beast::get_lowest_layer(socket_->ws).expires_after(kStepTimeout);
    socket_->ws.text(true);
    // The dumped text is a temporary, which is enough here because write returns only after
    // sending it.
    socket_->ws.write(boost::asio::buffer(frame.dump()));
    const std::string id = frame.value("requestId", "");
    for (;;) {
        const nlohmann::json answer = receive();
        // The handshake's answer carries no id; anything else without ours is pushed.
        if (id.empty() || (answer.is_object() && answer.value("requestId", "") == id)) return answer;
    }
}

}  // namespace clustertest
