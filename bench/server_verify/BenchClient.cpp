/*
 * A blocking WebSocket client on loopback that holds one signed-in session. The constructor
 * connects, answers the server's challenge and signs the device in, so a constructed object is
 * ready for request(), which sends one frame and reads until its answer arrives.
 */
#include "BenchClient.h"

#include <stdexcept>

#include <boost/asio/ip/tcp.hpp>

#include "server/net/Crypto.h"

namespace serververify {

BenchClient::BenchClient(int port, const std::string& apiKey, const std::string& apiSecret,
                         const std::string& deviceId)
    : ws_(io_) {
    boost::beast::get_lowest_layer(ws_).connect(
        boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    ws_.handshake("127.0.0.1", "/ws");
    ws_.text(true);
    // The server speaks first: the HMAC below is computed over the nonce in this frame, and the
    // secret itself is not sent.
    const nlohmann::json challenge = receive();
    const std::string nonce = challenge.value("nonce", "");
    ws_.write(boost::asio::buffer(nlohmann::json{{"@class", ".HandshakeRequest"},
                                                 {"apiKey", apiKey},
                                                 {"hmac", keloserver::crypto::hmacSha256Base64(apiSecret, nonce)}}
                                      .dump()));
    // An answer without "ok" counts as a refusal.
    if (!receive().value("ok", false)) throw std::runtime_error("handshake refused");
    const nlohmann::json signedIn = request(
        {{"@class", ".DeviceAuthenticationRequest"}, {"deviceId", deviceId}, {"deviceOS", "BENCH"}});
    if (signedIn.contains("error")) throw std::runtime_error("sign-in refused: " + signedIn.dump());
}

nlohmann::json BenchClient::receive() {
    boost::beast::flat_buffer buffer;
    ws_.read(buffer);
    return nlohmann::json::parse(boost::beast::buffers_to_string(buffer.data()));
}

nlohmann::json BenchClient::request(nlohmann::json frame) {
    const std::string id = "b-" + std::to_string(++next_);
    // The frame was taken by value, so the id goes into this call's own copy.
    frame["requestId"] = id;
    ws_.write(boost::asio::buffer(frame.dump()));
    for (;;) {
        nlohmann::json answer = receive();
        // Frames with another id or none are dropped; the loop ends on a match or an exception.
        if (answer.value("requestId", "") == id) return answer;
    }
}

}  // namespace serververify
