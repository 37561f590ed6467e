#pragma once
// A blocking protocol client for the benchmark's threads: the handshake, a device sign-in, and
// requests answered one at a time.
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

namespace serververify {

class BenchClient {
public:
    // Connects, passes the handshake and signs in as the device; throws std::runtime_error.
    BenchClient(int port, const std::string& apiKey, const std::string& apiSecret, const std::string& deviceId);
    // The answer to the request (a fresh requestId is added).
    nlohmann::json request(nlohmann::json frame);

private:
    nlohmann::json receive();

    boost::asio::io_context io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    int next_ = 0;
};

}  // namespace serververify
