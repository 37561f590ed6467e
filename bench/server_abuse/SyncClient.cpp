#include "SyncClient.h"

#include <stdexcept>

#include <boost/asio/ip/tcp.hpp>

#include "protocol/Handshake.h"
#include "protocol/Messages.h"
#include "server/net/Crypto.h"

namespace serverabuse {

namespace beast = boost::beast;

SyncClient::SyncClient(int port, const Account& account, const std::string& deviceId) : ws_(io_) {
    beast::get_lowest_layer(ws_).connect(
        {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    ws_.handshake("127.0.0.1", protocol::kEndpointPath);
    ws_.read_message_max(64 * 1024 * 1024);
    const std::string nonce = receive().value(protocol::handshake::kNonce, "");
    send(protocol::handshake::request(account.apiKey, keloserver::crypto::hmacSha256Base64(account.apiSecret, nonce)));
    if (!receive().value("ok", false)) throw std::runtime_error("the handshake was refused");
    const nlohmann::json signedIn = [&] {
        send({{protocol::kClass, ".DeviceAuthenticationRequest"}, {"deviceId", deviceId}, {"deviceOS", "BENCH"},
              {protocol::kRequestId, "sign-in"}});
        return receive();
    }();
    if (!signedIn.contains("userId")) throw std::runtime_error("the sign-in failed: " + signedIn.dump());
}

void SyncClient::send(const nlohmann::json& request) { ws_.write(boost::asio::buffer(request.dump())); }

nlohmann::json SyncClient::receive() {
    beast::flat_buffer buffer;
    ws_.read(buffer);
    return nlohmann::json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
}

double SyncClient::timedRequest(nlohmann::json request) {
    const std::string id = "r-" + std::to_string(++nextId_);
    request[protocol::kRequestId] = id;
    const auto start = std::chrono::steady_clock::now();
    send(request);
    while (receive().value(protocol::kRequestId, "") != id) {
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SyncClient::close() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

nlohmann::json logEvent(const std::string& eventKey, nlohmann::json fields) {
    fields[protocol::kClass] = protocol::kLogEventRequest;
    fields[protocol::kEventKey] = eventKey;
    return fields;
}

}  // namespace serverabuse
