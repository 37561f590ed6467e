#pragma once
// The app's end of a browser sign-in: a listener on 127.0.0.1 on a free port, waiting for the
// identity provider to send the browser back with the answer in the query. Only the redirect
// with this sign-in's state counts; anything else that reaches the port (another page, a stale
// sign-in) is answered and ignored.
#include <chrono>
#include <map>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace sdk::social {

using QueryFields = std::map<std::string, std::string>;

class LoopbackRedirect {
public:
    static constexpr const char* kPath = "/callback";

    // Binds; throws boost::system::system_error when it cannot.
    LoopbackRedirect();

    // "http://127.0.0.1:PORT/callback".
    std::string redirectUri() const;
    // Blocks the calling thread until the redirect of `state` comes (its query fields), or
    // nothing after the time-out or cancel().
    std::optional<QueryFields> wait(const std::string& state, std::chrono::milliseconds timeout);
    // From any thread; wait() then returns nothing, now or as soon as it starts.
    void cancel() { io_.stop(); }

private:
    void acceptNext(const std::string& state, std::optional<QueryFields>& result);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer deadline_;
};

// The fields of a query string; malformed escapes are kept as they stand.
QueryFields parseQuery(const std::string& query);

}  // namespace sdk::social
