/*
 * Receives the browser's redirect on a local port. Construction opens the port, the redirect
 * address is then read from it, and wait() serves connections on its caller's thread until a
 * request with the right path and state arrives or time runs out. Other requests get a 404 and do
 * not end the wait.
 */
#include "sdk/desktop/social/LoopbackRedirect.h"

#include <memory>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <openssl/crypto.h>

namespace sdk::social {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
using boost::asio::ip::tcp;

// Set once per connection, so it covers reading the request and sending the page together.
constexpr auto kRequestTimeout = std::chrono::seconds(5);

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes '+' to a space and "%2F" to 2 * 16 + 15 = 47, a slash. An incomplete or malformed escape
// such as "%zz" is kept as it stands.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The comparison takes the same time wherever the texts differ. It needs equal lengths, so those
// are checked first.
bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// What the browser shows once it is sent back: the player returns to the game.
const char* kBackToGamePage =
    "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>KeloTile</title></head>"
    "<body style=\"font-family:sans-serif;text-align:center;padding:3em\"><h1 id=\"done\">You can go back to the "
    "game now.</h1><p>This tab may be closed.</p></body></html>\n";

// Holds what the asynchronous read and write work on. Each handler keeps a shared pointer to it,
// so it lasts until the last one is done.
struct Exchange {
    explicit Exchange(tcp::socket socket) : stream(std::move(socket)) {}
    beast::tcp_stream stream;
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
};

}  // namespace

// Splits before decoding, so an escaped "%26" stays inside its value. "a=1&&b" gives a = "1" and b
// = ""; a repeated name keeps its last value.
QueryFields parseQuery(const std::string& query) {
    QueryFields fields;
    std::size_t start = 0;
    while (start < query.size()) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, amp - start);
        const std::size_t equals = pair.find('=');
        if (!pair.empty())
            fields[unescape(pair.substr(0, equals))] = equals == std::string::npos ? "" : unescape(pair.substr(equals + 1));
        start = amp + 1;
    }
    return fields;
}

LoopbackRedirect::LoopbackRedirect() : acceptor_(io_), deadline_(io_) {
    // Port 0 lets the system choose a free one, and the loopback address accepts connections from
    // this machine alone.
    const tcp::endpoint loopback(boost::asio::ip::make_address("127.0.0.1"), 0);
    acceptor_.open(loopback.protocol());
    acceptor_.bind(loopback);
    acceptor_.listen();
}

std::string LoopbackRedirect::redirectUri() const {
    return "http://127.0.0.1:" + std::to_string(acceptor_.local_endpoint().port()) + kPath;
}

std::optional<QueryFields> LoopbackRedirect::wait(const std::string& state, std::chrono::milliseconds timeout) {
    std::optional<QueryFields> result;
    deadline_.expires_after(timeout);
    deadline_.async_wait([this](boost::system::error_code error) {
        // Stopping the context makes run() return with the result still empty.
        if (!error) io_.stop();
    });
    acceptNext(state, result);
    io_.run();
    return result;
}

// The handlers keep references to state and result, which belong to wait() and its caller and must
// last while the context runs.
void LoopbackRedirect::acceptNext(const std::string& state, std::optional<QueryFields>& result) {
    acceptor_.async_accept([this, &state, &result](boost::system::error_code error, tcp::socket socket) {
        if (error) return;
        auto exchange = std::make_shared<Exchange>(std::move(socket));
        exchange->stream.expires_after(kRequestTimeout);
        http::async_read(exchange->stream, exchange->buffer, exchange->request,
                         [this, exchange, &state, &result](beast::error_code error, std::size_t) {
            if (error) return;
            const std::string target(exchange->request.target());
            const std::size_t mark = target.find('?');
            const QueryFields fields = parseQuery(mark == std::string::npos ? "" : target.substr(mark + 1));
            const auto it = fields.find("state");
            // Without a '?', mark is npos and substr yields the whole target.
            const bool ours = target.substr(0, mark) == kPath && it != fields.end() && sameText(it->second, state);
            exchange->response = {ours ? http::status::ok : http::status::not_found, 11};
            exchange->response.set(http::field::content_type, "text/html; charset=utf-8");
            exchange->response.set(http::field::cache_control, "no-store");
            exchange->response.keep_alive(false);
            exchange->response.body() = ours ? kBackToGamePage : "<!DOCTYPE html><title>Not here</title>\n";
            exchange->response.prepare_payload();
            // Stored before the page is sent, so a failed write does not lose the answer.
            if (ours) result = fields;
            http::async_write(exchange->stream, exchange->response,
                              [this, exchange, ours](beast::error_code, std::size_t) {
                beast::error_code ignored;
                exchange->stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
                // Stopping waits for the write to end, so that the browser gets its page.
                if (ours) io_.stop();
            });
        });
        // The next accept starts while this request is still being read, so a silent connection
        // does not hold up the real redirect.
        if (!result) acceptNext(state, result);
    });
}

}  // namespace sdk::social
