#pragma once
// A TCP stream for short exchanges made from a worker thread (an analytics post, a reachability
// probe): each step blocks its caller, and no step lasts longer than the stream's time-out. A
// step that runs out of time ends with boost::beast::error::timeout and closes the stream.
//
// Built on Boost.Asio and Boost.Beast, like the backend's WebSocket client: one private
// io_context per stream, run only while a step is in progress, so no thread is left behind.
#include <chrono>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/tcp_stream.hpp>

namespace sdk::net {

class BlockingStream {
public:
    explicit BlockingStream(std::chrono::milliseconds stepTimeout);

    // Resolves the host (each address in turn until one accepts). The name look-up counts
    // towards the same time-out as the connection itself.
    boost::beast::error_code connect(const std::string& host, int port);

    // Runs one asynchronous operation started by `start` on this stream's executor, which must
    // call the completion handler it is given exactly once with the step's error code.
    template <typename Start>
    boost::beast::error_code step(Start&& start) {
        boost::beast::error_code result = boost::asio::error::would_block;
        stream_.expires_after(timeout_);
        start([&result](boost::beast::error_code error, auto&&...) { result = error; });
        runUntilIdle();
        return result;
    }

    boost::beast::tcp_stream& stream() { return stream_; }

private:
    void runUntilIdle();

    std::chrono::milliseconds timeout_;
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_;
};

}  // namespace sdk::net
