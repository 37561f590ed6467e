/*
 * Makes one request over a fresh BlockingStream: open, write, read, each a blocking step with its
 * own time-out. A failed step ends the exchange with status 0 and a text; an answer with whatever
 * HTTP status comes back with an empty error, so callers judge the status themselves.
 */
#include "sdk/desktop/net/HttpExchange.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "sdk/desktop/net/BlockingStream.h"

namespace sdk::net {

namespace http = boost::beast::http;

HttpReply httpExchange(const ServiceUrl& url, HttpMethod method, const std::map<std::string, std::string>& headers,
                       const std::string& body, std::chrono::milliseconds timeout, const std::string& caFile,
                       std::size_t maxBodyBytes) {
    BlockingStream connection(timeout, caFile);
    if (connection.open(url)) return {0, "", connection.failure()};
    http::request<http::string_body> request{method == HttpMethod::Post ? http::verb::post : http::verb::get,
                                             url.path, 11};
    request.set(http::field::host, url.hostHeader);
    request.set(http::field::user_agent, "kelotile");
    request.set(http::field::connection, "close");
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // Sets the body's length header, so it has to follow the assignment of the body.
    request.prepare_payload();
    if (connection.step([&](auto& stream, auto done) { http::async_write(stream, request, done); }))
        return {0, "", "the request could not be sent"};
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> answer;
    // Set before reading starts: a longer body makes the read fail, and the caller gets "no
    // complete answer" instead of a cut one.
    answer.body_limit(maxBodyBytes);
    if (connection.step([&](auto& stream, auto done) { http::async_read(stream, buffer, answer, done); }))
        return {0, "", "no complete answer"};
    return {static_cast<int>(answer.get().result_int()), answer.get().body(), ""};
}

}  // namespace sdk::net
