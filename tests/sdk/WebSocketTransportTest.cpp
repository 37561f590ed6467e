// The backend's WebSocket transport over real sockets, against a tiny WebSocket peer on
// loopback in this test: frames both ways, every way a connection ends, and URLs it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include "TransportEvents.h"
#include "sdk/desktop/backend/WebSocketTransport.h"

namespace {
namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using sdk::backend::Transport;
using sdk::backend::WebSocketTransport;
using Kind = Transport::Event::Kind;

// Listens on 127.0.0.1 at a free port for one connection, takes the WebSocket upgrade (keeping
// the request's target) and plays the script on it. Gives up after ten seconds without a
// connection, so a broken client fails the test instead of hanging it.
class Peer {
public:
    using Script = std::function<void(websocket::stream<tcp::socket>& ws)>;

    // Port 0 lets the system pick a free port. The acceptor already listens when this constructor
    // returns, so a client may connect to url() at once, even before the thread has reached its
    // accept.
    explicit Peer(Script script) : acceptor_(io_, {asio::ip::address_v4::loopback(), 0}) {
        port_ = acceptor_.local_endpoint().port();
        thread_ = std::thread([this, script = std::move(script)] { serve(script); });
    }
    ~Peer() {
        // Waits for the script to end, because the thread uses io_, acceptor_ and target_. A
        // script blocked in a read holds this up until its client closes or goes away.
        if (thread_.joinable()) thread_.join();
    }

    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }
    int port() const { return port_; }
    // What the client asked for in its upgrade, once the peer is done.
    std::string target() {
        // The thread writes target_, so it must have ended before the text is returned. The
        // destructor's joinable() check allows for this earlier join.
        if (thread_.joinable()) thread_.join();
        return target_;
    }

private:
    void serve(const Script& script) {
        tcp::socket socket(io_);
        bool accepted = false;
        // A plain accept could block forever, so the wait is an asynchronous accept under
        // run_for(), which returns as soon as the handler has run, or after ten seconds with
        // accepted still false.
        acceptor_.async_accept(socket, [&](beast::error_code error) { accepted = !error; });
        io_.run_for(std::chrono::seconds(10));
        if (!accepted) return;
        try {
            beast::flat_buffer buffer;
            beast::http::request<beast::http::string_body> upgrade;
            // The upgrade request is read separately and then handed to ws.accept(), which answers
            // it; that way its target can be kept.
            beast::http::read(socket, buffer, upgrade);
            target_ = std::string(upgrade.target());
            websocket::stream<tcp::socket> ws(std::move(socket));
            ws.accept(upgrade);
            // When the script returns without closing, ws goes out of scope and the client sees a
            // dropped connection with no WebSocket close.
            script(ws);
        } catch (const beast::system_error&) {
            // The client went away; what it saw is the test's business.
        }
    }

    asio::io_context io_;
    tcp::acceptor acceptor_;
    int port_ = 0;
    std::string target_;
    std::thread thread_;
};

// Events until the connection has closed, or ten seconds have passed.
std::vector<Transport::Event> eventsUntilClosed(Transport& transport) {
    return sdktest::eventsUntil(transport, Kind::CLOSED);
}

std::vector<Kind> kinds(const std::vector<Transport::Event>& events) {
    std::vector<Kind> found;
    for (const auto& event : events) found.push_back(event.kind);
    return found;
}

TEST(WebSocketTransport, CarriesFramesBothWaysUntilTheServerCloses) {
    std::string heard;
    Peer peer([&heard](websocket::stream<tcp::socket>& ws) {
        beast::flat_buffer buffer;
        ws.read(buffer);
        heard = beast::buffers_to_string(buffer.data());
        ws.text(true);
        ws.write(asio::buffer(std::string(R"({"@class":".ScriptMessage"})")));
        // Longer than 65535 bytes, so the frame header needs its 64-bit length, yet below the
        // transport's limit of 100000.
        ws.write(asio::buffer(std::string(70000, 'x')));
        ws.close({websocket::close_code::normal, "session terminated"});
    });
    WebSocketTransport transport(100000);
    transport.open(peer.url());
    transport.send(R"({"@class":".DeviceAuthenticationRequest"})");  // waits for the upgrade
    const auto events = eventsUntilClosed(transport);
    ASSERT_EQ(kinds(events), (std::vector<Kind>{Kind::OPENED, Kind::TEXT, Kind::TEXT, Kind::CLOSED}));
    EXPECT_EQ(events[1].text, R"({"@class":".ScriptMessage"})");
    EXPECT_EQ(events[2].text.size(), 70000u);
    EXPECT_EQ(events[3].text, "closed by the server (1000 session terminated)");
    EXPECT_EQ(heard, R"({"@class":".DeviceAuthenticationRequest"})");
    EXPECT_EQ(peer.target(), "/ws");
}

TEST(WebSocketTransport, EndsWithOneCloseForEveryWayAConnectionFails) {
    int closedPort = 0;
    {
        // Finds a port where nobody listens: this peer takes one connection and is gone at the end
        // of the block. The connection is needed, as the peer would otherwise wait its ten seconds
        // for one before it could be destroyed.
        Peer gone([](websocket::stream<tcp::socket>&) {});
        closedPort = gone.port();
        WebSocketTransport transport(1000);
        transport.open(gone.url());
        eventsUntilClosed(transport);
    }
    const struct {
        const char* name;
        std::string url;
        Peer::Script script;  // null: no peer at all
        size_t maxFrame;
        std::string reason;  // a part of the CLOSED event's text
    } cases[] = {
        {"nobody listens", "ws://127.0.0.1:" + std::to_string(closedPort) + "/ws", nullptr, 1000, "no connection"},
        {"a frame over the limit",
         "",
         [](websocket::stream<tcp::socket>& ws) {
             // Twice the limit of 1000. The read that follows keeps the peer's end open until the
             // client ends the connection, so the loss comes from the limit and not from the peer
             // leaving.
             ws.write(asio::buffer(std::string(2000, 'x')));
             beast::flat_buffer buffer;
             beast::error_code ignored;
             ws.read(buffer, ignored);
         },
         1000, "the connection was lost"},
        {"the peer drops the socket", "", [](websocket::stream<tcp::socket>& ws) { ws.next_layer().close(); }, 1000,
         "the connection was lost"},
        {"not a WebSocket URL", "http://127.0.0.1:1/ws", nullptr, 1000, "does not begin with ws://"},
        {"no host", "ws:///ws", nullptr, 1000, "names no host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the transport and so destroyed after it: the peer's destructor joins a
        // script that may still be waiting for the client to go.
        std::unique_ptr<Peer> peer = c.script ? std::make_unique<Peer>(c.script) : nullptr;
        WebSocketTransport transport(c.maxFrame);
        transport.open(peer ? peer->url() : c.url);
        const auto events = eventsUntilClosed(transport);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, Kind::CLOSED);
        EXPECT_NE(events.back().text.find(c.reason), std::string::npos) << events.back().text;
        const auto closes = std::count_if(events.begin(), events.end(), [](const auto& e) { return e.kind == Kind::CLOSED; });
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(transport.takeEvents().empty()) << "nothing after the close";
    }
}

TEST(WebSocketTransport, ClosesPolitelyCanOpenAgainAndGoesAwayCleanly) {
    bool sawClose = false;
    bool sawEnd = false;
    auto first = std::make_unique<Peer>([&sawClose](websocket::stream<tcp::socket>& ws) {
        beast::flat_buffer buffer;
        beast::error_code error;
        ws.read(buffer, error);
        // Beast reports error::closed only when a close frame arrived; a dropped socket gives
        // another error.
        sawClose = error == websocket::error::closed;
    });
    Peer second([&sawEnd](websocket::stream<tcp::socket>& ws) {
        beast::flat_buffer buffer;
        beast::error_code error;
        ws.read(buffer, error);
        // Whatever ended the read counts here, polite close or not.
        sawEnd = bool(error);
    });
    auto transport = std::make_unique<WebSocketTransport>(1000);
    const auto nextEvents = [&transport] {
        std::vector<Transport::Event> events;
        // Gives up after about ten seconds (5000 tries of 2 ms) and returns the first batch that
        // is not empty, which may hold more than one event.
        for (int tries = 0; events.empty() && tries < 5000; ++tries) {
            events = transport->takeEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return events;
    };
    transport->open(first->url());
    auto events = nextEvents();
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events[0].kind, Kind::OPENED);
    transport->close();
    EXPECT_EQ(eventsUntilClosed(*transport).back().text, "closed by the client");
    // Joins the peer's thread, so sawClose has its final value when it is read.
    first.reset();
    EXPECT_TRUE(sawClose) << "the peer heard a WebSocket close, not a dropped socket";

    transport->open(second.url());
    events = nextEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, Kind::OPENED);
    // Destroyed while connected: the connection ends and the worker thread is joined.
    transport.reset();
    // target() joins the second peer's thread, so it has to come before sawEnd is read.
    EXPECT_EQ(second.target(), "/ws");
    EXPECT_TRUE(sawEnd);
}

}  // namespace
