#pragma once
// The parts of the URLs the network clients connect to (the backend's WebSocket, the analytics
// collector, the reachability probe).
#include <optional>
#include <string>

namespace sdk {

struct Endpoint {
    std::string host;
    int port = 0;
};

// Host and port of a URL such as "ws://127.0.0.1:8787/ws" (the scheme's port when none is
// given: 80 for ws and http, 443 for wss and https); nothing when it names no host.
std::optional<Endpoint> endpointOf(const std::string& url);

namespace net {

struct ServiceUrl {
    std::string host;  // for the connection, and the name the server's certificate must have
    int port = 0;
    std::string hostHeader;  // the authority as written, port included
    std::string path;        // the path and query: "/batch", "/?a=b"; "/" when the URL names none
    bool secure = false;     // TLS: https://, wss://
};

// The parts of a URL of `scheme` ("http" or "ws") or of its TLS form ("https", "wss"), in any
// case; nothing, and the reason in `whyNot`, for another scheme, a URL without a host, or one
// with credentials in it.
std::optional<ServiceUrl> parseServiceUrl(const std::string& url, const std::string& scheme, std::string& whyNot);

}  // namespace net
}  // namespace sdk
