/*
 * Cuts a URL into what a network client needs by searching for delimiters; nothing is
 * percent-decoded. endpointOf settles host and port, and parseServiceUrl builds on it after
 * checking the scheme and refusing credentials. Both report failure as an empty optional, and
 * parseServiceUrl also gives the reason.
 */
#include "sdk/websocket/Url.h"

#include <algorithm>
#include <cctype>

namespace sdk {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

int defaultPort(const std::string& scheme) {
    if (scheme == "wss" || scheme == "https") return 443;
    if (scheme == "ws" || scheme == "http") return 80;
    return 0;
}

}  // namespace

std::optional<Endpoint> endpointOf(const std::string& url) {
    const auto schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : lowerCase(url.substr(0, schemeEnd));
    const size_t start = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    Endpoint endpoint;
    std::string portText;
    // For "[::1]:8787" the bracket closes at 4, so the host is "::1" and the port text starts at
    // 6. Without this branch the rfind below would cut inside an address that has no port.
    if (!authority.empty() && authority[0] == '[') {  // [IPv6]:port
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        endpoint.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':') portText = authority.substr(close + 2);
    } else {
        const auto colon = authority.rfind(':');
        endpoint.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (endpoint.host.empty()) return std::nullopt;
    if (portText.empty()) {
        endpoint.port = defaultPort(scheme);
    } else if (portText.find_first_not_of("0123456789") == std::string::npos && portText.size() <= 5) {
        endpoint.port = std::stoi(portText);
    }
    if (endpoint.port <= 0 || endpoint.port > 65535) return std::nullopt;
    return endpoint;
}


namespace net {

std::optional<ServiceUrl> parseServiceUrl(const std::string& url, const std::string& scheme, std::string& whyNot) {
    const auto schemeEnd = url.find("://");
    const std::string given = schemeEnd == std::string::npos ? "" : lowerCase(url.substr(0, schemeEnd));
    if (given != scheme && given != scheme + "s") {
        whyNot = "the URL does not begin with " + scheme + ":// or " + scheme + "s://";
        return std::nullopt;
    }
    const size_t start = schemeEnd + 3;
    const size_t pathStart = std::min(url.find_first_of("/?#", start), url.size());
    ServiceUrl parsed;
    parsed.secure = given != scheme;
    parsed.hostHeader = url.substr(start, pathStart - start);
    if (parsed.hostHeader.find('@') != std::string::npos) {
        whyNot = "credentials in the URL are not supported";
        return std::nullopt;
    }
    const auto endpoint = endpointOf(url);
    if (!endpoint) {
        whyNot = "the URL names no host and port";
        return std::nullopt;
    }
    parsed.host = endpoint->host;
    parsed.port = endpoint->port;
    parsed.path = url.substr(pathStart, url.find('#', pathStart) - pathStart);
    if (parsed.path.empty() || parsed.path[0] != '/') parsed.path = "/" + parsed.path;
    return parsed;
}

}  // namespace net
}  // namespace sdk
