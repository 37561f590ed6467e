#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzSupport.h"
#include "sdk/desktop/net/HttpExchange.h"
#include "targets/HttpText.h"
#include "targets/Targets.h"

namespace fuzz {
namespace {

constexpr std::size_t kMaxBody = 64 * 1024;

// A listener on loopback that answers every request with the text of the input at hand: the
// game's HTTP client reads it off a real socket, as it reads the identity provider.
class AnsweringPeer {
public:
    static AnsweringPeer& get() {
        static AnsweringPeer* const peer = new AnsweringPeer();  // its thread runs until the process ends
        return *peer;
    }
    int port() const { return port_; }
    void answerWith(std::string text) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(text);
    }

private:
    AnsweringPeer() {
        listening_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listening_ < 0 || bind(listening_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listening_, 16) != 0 || getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            check(false, "no loopback listener for the HTTP answers");
        port_ = ntohs(address.sin_port);
        std::thread([this] { serve(); }).detach();
    }

    void serve() {
        for (;;) {
            const int peer = accept(listening_, nullptr, nullptr);
            if (peer < 0) continue;
            timeval limit{2, 0};
            setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            // The request (a GET, no body) ends with its blank line.
            std::string request;
            char chunk[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = recv(peer, chunk, sizeof chunk, 0);
                if (got <= 0) break;
                request.append(chunk, static_cast<std::size_t>(got));
            }
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                answer = answer_;
            }
            for (std::size_t sent = 0; sent < answer.size();) {
                const ssize_t wrote = ::send(peer, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) break;
                sent += static_cast<std::size_t>(wrote);
            }
            shutdown(peer, SHUT_WR);
            while (recv(peer, chunk, sizeof chunk, 0) > 0) {
            }
            close(peer);
        }
    }

    int listening_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

}  // namespace

void runHttpReply(std::string_view input) {
    AnsweringPeer& peer = AnsweringPeer::get();
    peer.answerWith(std::string(input));
    const sdk::net::ServiceUrl url{"127.0.0.1", peer.port(), "127.0.0.1:" + std::to_string(peer.port()), "/identity/me"};
    const sdk::net::HttpReply reply =
        sdk::net::httpExchange(url, sdk::net::HttpMethod::Get, {}, "", std::chrono::seconds(3), "", kMaxBody);
    check(reply.body.size() <= kMaxBody, "an answer's body beyond the limit was read");
    // What the client read is the message the text holds, read whole, or nothing at all.
    auto expected = readHttp<false>(input, kMaxBody);
    if (!expected) {
        check(reply.status == 0 && reply.body.empty(), "the client read an answer from text that holds none");
        return;
    }
    check(reply.status == static_cast<int>(expected->result_int()), "the client read another status");
    check(reply.body == expected->body(), "the client read another body");
}

}  // namespace fuzz
