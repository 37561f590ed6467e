#pragma once
// The byte stream under one client session: a WebSocket stream over plain TCP, or over TLS
// (Beast's SSL stream on OpenSSL) when the listener serves TLS. It offers the session the calls
// it makes, under Beast's own names, and forwards each to the stream this connection has, so the
// session reads the same either way. The TLS context is held here as long as the connection
// lives: a reloaded certificate serves only the connections made after it.
#include <memory>
#include <utility>
#include <variant>

#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace keloserver {

class SessionStream {
public:
    using PlainStream = boost::beast::websocket::stream<boost::beast::tcp_stream>;
    using TlsStream = boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;
    using executor_type = boost::beast::tcp_stream::executor_type;

    // tls null: plain.
    SessionStream(boost::asio::ip::tcp::socket socket, std::shared_ptr<boost::asio::ssl::context> tls)
        : tls_(std::move(tls)),
          stream_(tls_ ? Stream(std::in_place_type<TlsStream>, std::move(socket), *tls_)
                       : Stream(std::in_place_type<PlainStream>, std::move(socket))) {}

    bool secure() const { return tls_ != nullptr; }
    executor_type get_executor() { return tcp().get_executor(); }
    boost::beast::tcp_stream& tcp() {
        return std::visit([](auto& ws) -> boost::beast::tcp_stream& { return boost::beast::get_lowest_layer(ws); },
                          stream_);
    }

    // The TLS handshake, before anything else is read (a plain stream has none: never called).
    template <typename Handler>
    void async_tls_handshake(Handler&& handler) {
        std::get<TlsStream>(stream_).next_layer().async_handshake(boost::asio::ssl::stream_base::server,
                                                                  std::forward<Handler>(handler));
    }
    // TLS's close_notify after an HTTP answer, so the client knows the answer was not cut.
    template <typename Handler>
    void async_tls_shutdown(Handler&& handler) {
        std::get<TlsStream>(stream_).next_layer().async_shutdown(std::forward<Handler>(handler));
    }

    // HTTP before (or instead of) the WebSocket: the upgrade request, a refusal, a route's answer.
    template <typename Request, typename Handler>
    void async_read_http(boost::beast::flat_buffer& buffer, Request& request, Handler&& handler) {
        std::visit([&](auto& ws) { boost::beast::http::async_read(ws.next_layer(), buffer, request,
                                                                   std::forward<Handler>(handler)); },
                   stream_);
    }
    template <typename Response, typename Handler>
    void async_write_http(Response& response, Handler&& handler) {
        std::visit([&](auto& ws) { boost::beast::http::async_write(ws.next_layer(), response,
                                                                    std::forward<Handler>(handler)); },
                   stream_);
    }

    // The WebSocket itself.
    template <typename Request, typename Handler>
    void async_accept(const Request& upgrade, Handler&& handler) {
        std::visit([&](auto& ws) { ws.async_accept(upgrade, std::forward<Handler>(handler)); }, stream_);
    }
    template <typename Handler>
    void async_read_some(boost::beast::flat_buffer& buffer, std::size_t limit, Handler&& handler) {
        std::visit([&](auto& ws) { ws.async_read_some(buffer, limit, std::forward<Handler>(handler)); }, stream_);
    }
    // A frame of one buffer or of several (OutgoingFrame's pieces).
    template <typename Buffers, typename Handler>
    void async_write(const Buffers& frame, Handler&& handler) {
        std::visit([&](auto& ws) { ws.async_write(frame, std::forward<Handler>(handler)); }, stream_);
    }
    template <typename Handler>
    void async_ping(const boost::beast::websocket::ping_data& payload, Handler&& handler) {
        std::visit([&](auto& ws) { ws.async_ping(payload, std::forward<Handler>(handler)); }, stream_);
    }
    template <typename Handler>
    void async_close(const boost::beast::websocket::close_reason& reason, Handler&& handler) {
        std::visit([&](auto& ws) { ws.async_close(reason, std::forward<Handler>(handler)); }, stream_);
    }
    template <typename Option>
    void set_option(Option option) {
        std::visit([&](auto& ws) { ws.set_option(std::move(option)); }, stream_);
    }
    template <typename Callback>
    void control_callback(Callback callback) {
        std::visit([&](auto& ws) { ws.control_callback(std::move(callback)); }, stream_);
    }
    void read_message_max(std::uint64_t bytes) {
        std::visit([&](auto& ws) { ws.read_message_max(bytes); }, stream_);
    }
    void text(bool value) {
        std::visit([&](auto& ws) { ws.text(value); }, stream_);
    }
    bool got_binary() const {
        return std::visit([](const auto& ws) { return ws.got_binary(); }, stream_);
    }
    bool is_message_done() const {
        return std::visit([](const auto& ws) { return ws.is_message_done(); }, stream_);
    }

private:
    using Stream = std::variant<PlainStream, TlsStream>;

    std::shared_ptr<boost::asio::ssl::context> tls_;  // before stream_, which uses it
    Stream stream_;
};

}  // namespace keloserver
