#pragma once
// Plain HTTP beside the WebSocket, on the same port: a request for a path other than the
// WebSocket's goes to the route that serves it. One request per connection: the answer closes
// it. A route must never log a request's query or body, which may carry tokens.
#include <functional>
#include <string>
#include <string_view>

#include <boost/beast/http.hpp>

namespace keloserver {

using HttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;
// Called once, from any thread.
using HttpReply = std::function<void(HttpResponse response)>;

class HttpRoute {
public:
    virtual ~HttpRoute() = default;
    // Whether the route answers this path (the target without its query).
    virtual bool serves(std::string_view path) const = 0;
    // peerAddress: the client's network address without its port, for limits by address.
    virtual void serve(const HttpRequest& request, const std::string& peerAddress, HttpReply reply) = 0;
    // A route asked every second (a balancer's health check) is left out of the log.
    virtual bool quiet() const { return false; }
};

}  // namespace keloserver
