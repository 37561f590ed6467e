/*
 * Turns asynchronous TCP operations into calls that block: an operation is queued on the stream's
 * own io_context, which then runs on the caller's thread until nothing is left. Handlers can refer
 * to the caller's locals because the run ends before those go out of scope.
 */
#include "sdk/desktop/net/BlockingStream.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace sdk::net {

namespace asio = boost::asio;
using boost::beast::error_code;
using tcp = asio::ip::tcp;

BlockingStream::BlockingStream(std::chrono::milliseconds stepTimeout) : timeout_(stepTimeout), stream_(io_) {}

void BlockingStream::runUntilIdle() {
    // A context that has run out of work counts as stopped, and run() would return at once without
    // this restart.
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
                               resolveLimit.cancel();
                               if (resolved) {
                                   // The timer's cancel arrives as operation_aborted; callers see
                                   // it as a time-out instead.
                                   result = resolved == asio::error::operation_aborted
                                                ? error_code(boost::beast::error::timeout)
                                                : resolved;
                                   return;
                               }
                               // Same deadline as the look-up: of 300 ms, a look-up of 200 leaves
                               // 100 to connect.
                               stream_.expires_at(deadline);
                               stream_.async_connect(addresses, [&result](error_code connected, const tcp::endpoint&) {
                                   result = connected;
                               });
                           });
    runUntilIdle();
    return result;
}

}  // namespace sdk::net
