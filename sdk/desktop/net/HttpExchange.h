#pragma once
// One HTTP/1.1 request and its whole answer, for the desktop's clients that need the body (the
// identity provider's token and graph end points): http://, or https:// with the server's
// certificate verified (TlsClient.h), one request per connection, no redirects, a bounded body. Blocks its caller, every step bounded by the
// time-out, so call it off the main thread.
#include <chrono>
#include <map>
#include <string>

#include "sdk/websocket/Url.h"

namespace sdk::net {

struct HttpReply {
    int status = 0;     // 0 when no answer was read
    std::string body;
    std::string error;  // what went wrong before an answer was read
};

enum class HttpMethod { Get, Post };

HttpReply httpExchange(const ServiceUrl& url, HttpMethod method, const std::map<std::string, std::string>& headers,
                       const std::string& body, std::chrono::milliseconds timeout, const std::string& caFile = "",
                       std::size_t maxBodyBytes = 64 * 1024);

}  // namespace sdk::net
