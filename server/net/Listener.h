#pragma once
// Accepts TCP connections and starts a WebSocket session on a strand of its own for each, over
// TLS with the certificate of the moment when the listener serves TLS, plain otherwise. The
// acceptor and its retry timer live on a strand of the listener's own, so stopping it never
// races an accept that is completing on another network thread.
#include <functional>
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include "server/net/TlsCertificate.h"
#include "server/net/WebSocketSession.h"

namespace keloserver {

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Binds and listens; throws boost::system::system_error when it cannot. tls null: plain.
    Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, Service& service,
             ConnectionSet& sessions, const TlsCertificate* tls = nullptr);

    // The address actually bound (port 0 becomes a free port).
    boost::asio::ip::tcp::endpoint boundEndpoint() const { return acceptor_.local_endpoint(); }
    void run();
    // Closes the acceptor, then runs whenClosed on the listener's strand: from then on no
    // session is started, so every session there will be is in the ConnectionSet already.
    void stop(std::function<void()> whenClosed);

private:
    void acceptNext();

    boost::asio::io_context& io_;
    boost::asio::strand<boost::asio::io_context::executor_type> strand_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    Service& service_;
    ConnectionSet& sessions_;
    const TlsCertificate* tls_;
};

}  // namespace keloserver
