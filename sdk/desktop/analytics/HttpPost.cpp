/*
 * Sends one blocking POST over a fresh connection and reports the status code of the answer.
 * Opening, writing and reading the head run in turn, and the first that fails ends the call with
 * status 0 and a reason.
 */
#include "sdk/desktop/analytics/HttpPost.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "sdk/desktop/net/BlockingStream.h"

namespace sdk::analytics {
namespace {

namespace http = boost::beast::http;

}  // namespace

std::optional<HttpUrl> parseHttpUrl(const std::string& url, std::string& whyNot) {
    return net::parseServiceUrl(url, "http", whyNot);
}

HttpResult httpPost(const HttpUrl& url, const std::string& contentType, const std::string& body,
                    std::chrono::milliseconds timeout, const std::string& caFile) {
    net::BlockingStream connection(timeout, caFile);
    if (connection.open(url)) return {0, connection.failure()};
    http::request<http::string_body> request{http::verb::post, url.path, 11};
    request.set(http::field::host, url.hostHeader);
    request.set(http::field::user_agent, "kelotile");
    request.set(http::field::content_type, contentType);
    request.set(http::field::connection, "close");
    request.body() = body;
    // Sets Content-Length from the body, so it must come after the body is assigned.
    request.prepare_payload();
    if (connection.step([&](auto& stream, auto done) { http::async_write(stream, request, done); })) {
        return {0, "the request could not be sent"};
    }
    // Only the head matters; a body that never ends cannot hold the caller.
    boost::beast::flat_buffer buffer;
    http::response_parser<http::empty_body> answer;
    answer.skip(true);
    if (connection.step([&](auto& stream, auto done) { http::async_read_header(stream, buffer, answer, done); })) {
        return {0, "no response"};
    }
    // Any status that was read comes back with an empty error, even a 404 or 500; callers tell
    // these apart with ok() and refused().
    return {static_cast<int>(answer.get().result_int()), ""};
}

}  // namespace sdk::analytics
