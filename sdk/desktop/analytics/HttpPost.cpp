#include "sdk/desktop/analytics/HttpPost.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "sdk/desktop/host/DesktopHostBridge.h"

namespace sdk::analytics {
namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Closes the socket on every way out.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Connects without blocking longer than the timeout, then leaves the socket blocking with send
// and receive time-outs.
bool connectWithin(const Socket& socket, const addrinfo& address, std::chrono::milliseconds timeout) {
    bool connected = connect(socket.fd(), address.ai_addr, address.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd waiting{socket.fd(), POLLOUT, 0};
        if (poll(&waiting, 1, static_cast<int>(timeout.count())) == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            connected = getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    if (!connected) return false;
    const int flags = fcntl(socket.fd(), F_GETFL);
    fcntl(socket.fd(), F_SETFL, flags & ~O_NONBLOCK);
    timeval limit{static_cast<time_t>(timeout.count() / 1000),
                  static_cast<suseconds_t>((timeout.count() % 1000) * 1000)};
    setsockopt(socket.fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    setsockopt(socket.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return true;
}

bool sendAll(const Socket& socket, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL: a peer that has gone must not end the whole program with SIGPIPE.
        const ssize_t n = send(socket.fd(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// The status code of the response's first line; 0 when none arrives.
int readStatus(const Socket& socket) {
    std::string head;
    char buffer[512];
    while (head.find("\r\n") == std::string::npos && head.size() < 8192) {
        const ssize_t n = recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        head.append(buffer, static_cast<size_t>(n));
    }
    int major = 0, minor = 0, status = 0;
    if (std::sscanf(head.c_str(), "HTTP/%d.%d %d", &major, &minor, &status) != 3) return 0;
    return status;
}

std::string requestText(const HttpUrl& url, const std::string& contentType, const std::string& body) {
    return "POST " + url.path + " HTTP/1.1\r\nHost: " + url.hostHeader +
           "\r\nUser-Agent: kelotile\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

std::optional<HttpUrl> parseHttpUrl(const std::string& url, std::string& whyNot) {
    const auto schemeEnd = url.find("://");
    const std::string scheme = schemeEnd == std::string::npos ? "" : lowerCase(url.substr(0, schemeEnd));
    if (scheme != "http") {
        whyNot = scheme == "https" ? "https is not supported (plain http:// only)" : "not an http:// URL";
        return std::nullopt;
    }
    const size_t start = schemeEnd + 3;
    const size_t pathStart = std::min(url.find_first_of("/?#", start), url.size());
    HttpUrl parsed;
    parsed.hostHeader = url.substr(start, pathStart - start);
    if (parsed.hostHeader.find('@') != std::string::npos) {
        whyNot = "credentials in the URL are not supported";
        return std::nullopt;
    }
    const auto endpoint = endpointOf("http://" + parsed.hostHeader);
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

HttpResult httpPost(const HttpUrl& url, const std::string& contentType, const std::string& body,
                    std::chrono::milliseconds timeout) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* addresses = nullptr;
    if (getaddrinfo(url.host.c_str(), std::to_string(url.port).c_str(), &hints, &addresses) != 0) {
        return {0, "the host name is unknown"};
    }
    HttpResult result{0, "no connection"};
    for (const addrinfo* at = addresses; at; at = at->ai_next) {
        Socket socket(::socket(at->ai_family, at->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, at->ai_protocol));
        if (socket.fd() < 0 || !connectWithin(socket, *at, timeout)) continue;
        if (!sendAll(socket, requestText(url, contentType, body))) {
            result = {0, "the request could not be sent"};
            break;
        }
        result.status = readStatus(socket);
        result.error = result.status == 0 ? "no response" : "";
        break;
    }
    freeaddrinfo(addresses);
    return result;
}

}  // namespace sdk::analytics
