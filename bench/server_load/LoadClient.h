#pragma once
// One simulated game on a WebSocket: the handshake, a device sign-in, then level reports one at
// a time, each timed from the moment it was due. Runs on the one thread of its io_context.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace serverload {

struct Account {
    std::string apiKey;
    std::string apiSecret;
};

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    using Clock = std::chrono::steady_clock;
    using Done = std::function<void(bool ok)>;

    LoadClient(boost::asio::io_context& io, boost::asio::ip::tcp::endpoint server, const Account& account,
               std::string deviceId);

    // Connects, passes the handshake and signs in with the device id.
    void signIn(Done done);
    // A report of a new level of this player; done when it is answered without error.
    void report(Done done);
    void close(std::function<void()> done);
    boost::asio::io_context& executorContext() { return io_; }

private:
    void fail();
    void readThen(std::function<void()> next);
    void writeThen(std::string text, std::function<void()> next);
    std::string lastFrame();

    boost::asio::io_context& io_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    boost::asio::ip::tcp::endpoint server_;
    const Account& account_;
    const std::string deviceId_;
    boost::beast::flat_buffer buffer_;
    std::string outgoing_;
    Done done_;
    int reports_ = 0;
};

}  // namespace serverload
