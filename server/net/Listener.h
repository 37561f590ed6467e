#pragma once
// Accepts TCP connections and starts a WebSocket session on a strand of its own for each.
#include <memory>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "server/net/WebSocketSession.h"

namespace keloserver {

class Listener : public std::enable_shared_from_this<Listener> {
public:
    // Binds and listens; throws boost::system::system_error when it cannot.
    Listener(boost::asio::io_context& io, const boost::asio::ip::tcp::endpoint& endpoint, Service& service,
             ConnectionSet& sessions);

    // The address actually bound (port 0 becomes a free port).
    boost::asio::ip::tcp::endpoint boundEndpoint() const { return acceptor_.local_endpoint(); }
    void run();
    void stop();

private:
    void acceptNext();

    boost::asio::io_context& io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    Service& service_;
    ConnectionSet& sessions_;
};

}  // namespace keloserver
