#pragma once
// A blocking WebSocket client of the game's protocol, for the abuse benchmark: the handshake, a
// device sign-in, requests sent and answers read when the caller says, so it can stop reading.
#include <chrono>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace serverabuse {

struct Account {
    std::string apiKey;
    std::string apiSecret;
};

class SyncClient {
public:
    // Connects, passes the handshake and signs in; throws std::runtime_error when it cannot.
    SyncClient(int port, const Account& account, const std::string& deviceId);

    void send(const nlohmann::json& request);
    // The next frame; throws when the connection ends.
    nlohmann::json receive();
    // Sends and waits for its answer; seconds it took.
    double timedRequest(nlohmann::json request);
    void close();

private:
    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    int nextId_ = 0;
};

nlohmann::json logEvent(const std::string& eventKey, nlohmann::json fields = nlohmann::json::object());

}  // namespace serverabuse
