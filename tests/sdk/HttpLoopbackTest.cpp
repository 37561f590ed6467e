// The analytics batch over a real socket, to a tiny HTTP server on loopback in this test.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>

#include "AnalyticsTestSupport.h"
#include "engine/headless/Runtime.h"
#include "sdk/desktop/analytics/ClientId.h"
#include "sdk/desktop/analytics/DesktopAnalytics.h"
#include "sdk/desktop/analytics/HttpPost.h"
#include "widgets/AppConstants.h"

namespace {

// Listens on 127.0.0.1 at a free port, takes one request, answers it with `reply` and keeps
// what it read. Gives up after ten seconds without a connection, so a broken client fails the
// test instead of hanging it.
class OneRequestServer {
public:
    // Port 0 in the zeroed address lets the kernel choose a free one, and getsockname reads the
    // choice back. The thread starts only once the socket listens, so a client that connects
    // straight after construction waits in the backlog instead of being refused.
    explicit OneRequestServer(std::string reply) : reply_(std::move(reply)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 1) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            // From here port_ stays 0 and no thread runs; the destructor and request() allow for
            // that by checking joinable() first.
            ADD_FAILURE() << "no loopback socket";
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // The join comes before the close because serve() still uses the listener. With no client at
    // all, this waits for the poll to run out.
    ~OneRequestServer() {
        if (thread_.joinable()) thread_.join();
        close(listener_);
    }
    int port() const { return port_; }
    // What the client sent; waits for the server to be done with it.
    const std::string& request() {
        // The server thread writes request_ without a lock, so it may be read only after the join.
        // A second call finds nothing to join and returns the same text.
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    void serve() {
        pollfd waiting{listener_, POLLIN, 0};
        // accept() alone would block for as long as nobody connects. On a time-out or an error
        // request_ stays empty.
        if (poll(&waiting, 1, 10000) != 1) return;
        const int client = accept(listener_, nullptr, nullptr);
        if (client < 0) return;
        readRequest(client);
        // MSG_NOSIGNAL turns a client that has already gone into an error from send(); without it
        // SIGPIPE would end the whole test process.
        send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
        close(client);
    }
    void readRequest(int client) {
        char buffer[4096];
        for (;;) {
            // The search covers everything read so far, because the blank line after the headers
            // can be split between two recv() calls.
            const auto headEnd = request_.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const auto at = request_.find("Content-Length: ");
                // "Content-Length: " is 16 characters long, and stoul stops at the CR after the
                // digits. A request without the header counts as having no body.
                const size_t length = at == std::string::npos ? 0 : std::stoul(request_.substr(at + 16));
                // The 4 is the blank line's CRLF CRLF. With headEnd at 100 and a length of 50, the
                // request is whole at 154 bytes; until then the loop reads on.
                if (request_.size() >= headEnd + 4 + length) return;
            }
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            // Zero means the client closed its side, a negative value an error. What arrived
            // before stays in request_ for the test to show.
            if (n <= 0) return;
            request_.append(buffer, static_cast<size_t>(n));
        }
    }

    std::string reply_;
    int listener_ = -1;
    int port_ = 0;
    std::string request_;
    std::thread thread_;
};

constexpr const char* kNoContent = "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n";

// Two hits are logged and a single request is expected, its body holding one line for each, joined
// by a newline with none at the end. The server answers just one connection, so a second post
// would find nobody to serve it.
TEST(HttpLoopbackTest, TheBatchArrivesAsOnePostOfFormEncodedLines) {
    engine::headless::Runtime runtime{kDesignSize};
    const std::string dir = analyticstest::scratchDirectory();
    OneRequestServer server(kNoContent);
    const std::string authority = "127.0.0.1:" + std::to_string(server.port());
    sdk::DesktopAnalytics::Options options;
    options.directory = dir;
    options.endpoint = "http://" + authority + "/batch";
    sdk::DesktopAnalytics analytics(options);
    analytics.start(30, "UA-12345678-9");
    analytics.logScreen("HOME_SCREEN");
    analytics.logEvent("AD_EVENT", "Video_Ad_Begin", "1_9", 1);
    runtime.step(30, 0.5);
    analytics.waitUntilIdle();

    // Joins the server's thread, so the text is final before it is taken apart.
    const std::string& request = server.request();
    const auto headEnd = request.find("\r\n\r\n");
    // An ASSERT, because the offsets below would wrap round if added to npos.
    ASSERT_NE(headEnd, std::string::npos) << request;
    // Every header line ends in CRLF, the last one included.
    const std::string head = request.substr(0, headEnd + 2), body = request.substr(headEnd + 4);
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /batch HTTP/1.1");
    // The CRLF in front ties the match to the start of a line, so a longer header name that ends
    // in "Host" does not pass.
    EXPECT_NE(head.find("\r\nHost: " + authority + "\r\n"), std::string::npos) << head;
    // The declared length is compared with the bytes that really came after the blank line.
    EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << head;
    // The client id is read back from the file in this test's directory, so the body is checked
    // against the id stored there and not against a fixed one.
    const std::string cid = analyticstest::linesOf(dir + sdk::analytics::kClientIdFileName).at(0);
    EXPECT_EQ(body, "v=1&tid=UA-12345678-9&cid=" + cid + "&t=screenview&cd=HOME_SCREEN\n" +
                        "v=1&tid=UA-12345678-9&cid=" + cid + "&t=event&ec=AD_EVENT&ea=Video_Ad_Begin&el=1_9&ev=1");
}

// Each block starts a server of its own, as one server answers one request. The cases run from an
// error status, through an answer that is not HTTP, to a port with no listener.
TEST(HttpLoopbackTest, ThePostReportsTheStatusOrWhyThereWasNone) {
    const auto postTo = [](int port) {
        std::string whyNot;
        const auto url = sdk::analytics::parseHttpUrl("http://127.0.0.1:" + std::to_string(port) + "/batch", whyNot);
        return sdk::analytics::httpPost(*url, "text/plain", "v=1", std::chrono::milliseconds(2000));
    };
    {
        OneRequestServer server("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
        const auto result = postTo(server.port());
        // A 503 is still an answer: the status is reported, and the result is neither ok() nor
        // refused().
        EXPECT_EQ(result.status, 503);
        EXPECT_FALSE(result.ok());
        EXPECT_FALSE(result.refused());
    }
    {
        OneRequestServer server("not http at all\r\n");
        const auto result = postTo(server.port());
        // Bytes without a status line count as no answer, so the status is 0 and the error text
        // says why.
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.error, "no response");
    }
    // Declared outside the block, because the port is needed after the server's destructor has
    // closed the listener.
    int closedPort = 0;
    {
        OneRequestServer server(kNoContent);
        closedPort = server.port();
        EXPECT_TRUE(postTo(closedPort).ok());
    }
    // Nobody listens there any more: refused at once on loopback.
    const auto result = postTo(closedPort);
    EXPECT_EQ(result.status, 0);
    // Only the presence of a text is checked, not its wording.
    EXPECT_FALSE(result.error.empty());
}

TEST(HttpLoopbackTest, APeerThatNeverAnswersHoldsThePostOnlyForItsTimeOut) {
    // Listening, but never accepting: the connection opens (the kernel completes it) and the
    // request is taken, but no answer ever comes.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::string whyNot;
    const auto url =
        sdk::analytics::parseHttpUrl("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/b", whyNot);
    // The steady clock does not jump when the system time is set, so the measured wait is real.
    const auto started = std::chrono::steady_clock::now();
    const auto result = sdk::analytics::httpPost(*url, "text/plain", "v=1", std::chrono::milliseconds(200));
    const auto waited = std::chrono::steady_clock::now() - started;
    // The listener stays open until the post has returned; closed earlier, it could end the
    // connection before the time-out does.
    close(listener);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.error, "no response");
    // The post may take 200 ms; the limit of five seconds leaves room for a slow machine and still
    // catches a post that hangs.
    EXPECT_LT(waited, std::chrono::seconds(5)) << "bounded by the time-out, not by the peer";
}

}  // namespace
