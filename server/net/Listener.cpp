#include "server/net/Listener.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include "server/service/Log.h"

namespace keloserver {
namespace {

// Descriptors beside those of the connections: the databases, the log, the listener.
constexpr rlim_t kOtherDescriptors = 64;

// The kernel grows a process's table of descriptors as more are open, and in a process of many
// threads each growth waits out an RCU grace period: tens of milliseconds on a busy machine, with
// the network thread that accepted standing still for every client. Grown here once to what the
// connections may use (within the open-file limit), it need not grow while the server serves.
void reserveDescriptors(int anOpenDescriptor, int connections) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == 0) return;
    const rlim_t wanted = static_cast<rlim_t>(std::max(connections, 0)) + kOtherDescriptors;
    const int highest = static_cast<int>(std::min<rlim_t>({wanted, limit.rlim_cur, 1 << 20}) - 1);
    const int probe = fcntl(anOpenDescriptor, F_DUPFD, highest);
    if (probe >= 0) close(probe);
}

}  // namespace

Listener::Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, Service& service,
                   ConnectionSet& sessions, const TlsCertificate* tls)
    : io_(io),
      strand_(boost::asio::make_strand(io)),
      acceptor_(strand_),
      retry_(strand_),
      service_(service),
      sessions_(sessions),
      tls_(tls) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(boost::asio::socket_base::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(boost::asio::socket_base::max_listen_connections);
    reserveDescriptors(acceptor_.native_handle(), service.settings().limits.maxConnections);
}

void Listener::run() {
    boost::asio::post(strand_, [self = shared_from_this()] { self->acceptNext(); });
}

void Listener::stop(std::function<void()> whenClosed) {
    boost::asio::post(strand_, [self = shared_from_this(), whenClosed = std::move(whenClosed)] {
        boost::system::error_code ignored;
        self->retry_.cancel();
        self->acceptor_.close(ignored);
        whenClosed();
    });
}

// The handlers below run on strand_ (the acceptor's and the timer's executor), so a connection
// accepted just before the close is dropped here instead of starting a session nobody stops.
void Listener::acceptNext() {
    acceptor_.async_accept(boost::asio::make_strand(io_), [self = shared_from_this()](
                                                              boost::system::error_code error,
                                                              boost::asio::ip::tcp::socket socket) {
        if (error == boost::asio::error::operation_aborted || !self->acceptor_.is_open()) return;
        if (!error) {
            std::make_shared<WebSocketSession>(std::move(socket), self->tls_ ? self->tls_->current() : nullptr,
                                               self->service_, self->sessions_)
                ->start();
            self->acceptNext();
            return;
        }
        // Out of descriptors, for one: try again shortly rather than spin.
        logLine("accept failed: " + error.message());
        self->retry_.expires_after(std::chrono::milliseconds(100));
        self->retry_.async_wait([self](boost::system::error_code) {
            if (self->acceptor_.is_open()) self->acceptNext();
        });
    });
}

}  // namespace keloserver
