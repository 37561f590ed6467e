#pragma once
// A minimal HTTP/1.1 POST for the analytics worker, on Boost.Beast: http://, or https:// with the
// server's certificate verified (sdk/desktop/net/TlsClient.h), one request per connection, no
// redirects, and only the status of the answer is read.
// It blocks its caller for at most about three times the timeout (connecting, sending,
// reading the answer's head), so call it off the main thread.
#include <chrono>
#include <optional>
#include <string>

#include "sdk/websocket/Url.h"

namespace sdk::analytics {

using HttpUrl = net::ServiceUrl;

// The parts of an http:// or https:// URL; nothing (and the reason in `whyNot`) for any other
// scheme, a URL without a host, or one with credentials in it.
std::optional<HttpUrl> parseHttpUrl(const std::string& url, std::string& whyNot);

struct HttpResult {
    int status = 0;     // the response's status code; 0 when no response was read
    std::string error;  // what went wrong before a status was read
    bool ok() const { return status >= 200 && status < 300; }
    // The server understood the request and will not take it (a client error).
    bool refused() const { return status >= 400 && status < 500; }
};

// caFile: authorities trusted beside the system's for https:// ("" for the system's only).
HttpResult httpPost(const HttpUrl& url, const std::string& contentType, const std::string& body,
                    std::chrono::milliseconds timeout, const std::string& caFile = "");

}  // namespace sdk::analytics
