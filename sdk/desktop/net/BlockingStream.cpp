/*
 * Turns asynchronous Asio operations into blocking calls. Each call starts its operations on the
 * stream's own io_context and runs that context until no handler is left. The handlers write into
 * locals of the waiting function, which works because nothing is still pending when runUntilIdle()
 * returns. open() builds on connect() and adds the TLS layer, which later step() calls then use.
 */
#include "sdk/desktop/net/BlockingStream.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "sdk/desktop/net/TlsClient.h"

namespace sdk::net {

namespace asio = boost::asio;
using boost::beast::error_code;
using tcp = asio::ip::tcp;

BlockingStream::BlockingStream(std::chrono::milliseconds stepTimeout, std::string caFile)
    : timeout_(stepTimeout), caFile_(std::move(caFile)), stream_(io_) {}

void BlockingStream::runUntilIdle() {
    // A context that has run out of work counts as stopped; without restart() the next run() would
    // return at once and leave the result at would_block.
    io_.restart();
    io_.run();
}

error_code BlockingStream::connect(const std::string& host, int port) {
    const auto deadline = std::chrono::steady_clock::now() + timeout_;
    tcp::resolver resolver(io_);
    // The resolver has no time-out of its own: a timer cancels it.
    asio::steady_timer resolveLimit(io_, deadline);
    error_code result = asio::error::would_block;
    resolveLimit.async_wait([&resolver](error_code waited) {
        if (!waited) resolver.cancel();
    });
    resolver.async_resolve(host, std::to_string(port), tcp::resolver::numeric_service,
                           [&](error_code resolved, const tcp::resolver::results_type& addresses) {
                               // A timer still pending would keep run() going until the deadline
                               // even after a quick connection.
                               resolveLimit.cancel();
                               if (resolved) {
                                   result = resolved == asio::error::operation_aborted
                                                ? error_code(boost::beast::error::timeout)
                                                : resolved;
                                   return;
                               }
                               // The same deadline, not a fresh time-out: with 300 ms, a look-up
                               // of 200 ms leaves 100 ms for connecting.
                               stream_.expires_at(deadline);
                               stream_.async_connect(addresses, [&result](error_code connected, const tcp::endpoint&) {
                                   result = connected;
                               });
                           });
    runUntilIdle();
    return result;
}

error_code BlockingStream::open(const ServiceUrl& url) {
    if (const error_code failed = connect(url.host, url.port)) {
        const bool unknown = failed == asio::error::host_not_found || failed == asio::error::host_not_found_try_again;
        failure_ = unknown ? "the host name is unknown" : "no connection";
        return failed;
    }
    if (!url.secure) return {};
    context_ = tlsClientContext(caFile_, failure_);
    if (!context_) return asio::error::access_denied;
    // The TLS stream refers to stream_, so expiry set on stream_ bounds the handshake too.
    tls_.emplace(stream_, *context_);
    if (!expectHost(tls_->native_handle(), url.host, failure_)) return asio::error::invalid_argument;
    error_code handshaken = asio::error::would_block;
    stream_.expires_after(timeout_);
    tls_->async_handshake(asio::ssl::stream_base::client, [&handshaken](error_code error) { handshaken = error; });
    runUntilIdle();
    if (handshaken) failure_ = tlsFailure(tls_->native_handle(), handshaken, url.host);
    return handshaken;
}

}  // namespace sdk::net
