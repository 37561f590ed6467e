#pragma once
// A TCP stream, with TLS over it for a secure URL, for short exchanges made from a worker thread
// (an analytics post, a sign-in's token exchange, a reachability probe): each step blocks its
// caller, and no step lasts longer than the stream's time-out. A step that runs out of time ends
// with boost::beast::error::timeout and closes the stream.
//
// Built on Boost.Asio and Boost.Beast, like the backend's WebSocket client: one private
// io_context per stream, run only while a step is in progress, so no thread is left behind.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/tcp_stream.hpp>

#include "sdk/websocket/Url.h"

namespace sdk::net {

class BlockingStream {
public:
    // caFile: authorities trusted beside the system's for a secure URL (TlsClient.h).
    explicit BlockingStream(std::chrono::milliseconds stepTimeout, std::string caFile = "");

    // Resolves the host (each address in turn until one accepts). The name look-up counts
    // towards the same time-out as the connection itself.
    boost::beast::error_code connect(const std::string& host, int port);

    // connect(), then for a secure URL the TLS handshake, the server verified for the URL's host.
    // On an error, failure() says what went wrong as a person reads it.
    boost::beast::error_code open(const ServiceUrl& url);
    const std::string& failure() const { return failure_; }

    // Runs one asynchronous operation started by `start` on this stream's executor: it is called
    // with the stream to use (the TLS stream once open() made one, else the TCP stream) and a
    // completion handler, which it must have called exactly once with the step's error code.
    template <typename Start>
    boost::beast::error_code step(Start&& start) {
        boost::beast::error_code result = boost::asio::error::would_block;
        stream_.expires_after(timeout_);
        const auto done = [&result](boost::beast::error_code error, auto&&...) { result = error; };
        if (tls_) start(*tls_, done);
        else start(stream_, done);
        runUntilIdle();
        return result;
    }

private:
    void runUntilIdle();

    std::chrono::milliseconds timeout_;
    std::string caFile_;
    std::string failure_;
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_;
    std::shared_ptr<boost::asio::ssl::context> context_;  // before tls_, which uses it
    std::optional<boost::asio::ssl::stream<boost::beast::tcp_stream&>> tls_;
};

}  // namespace sdk::net
