/*
 * Splits a plain http URL into its parts and sends a single POST to it, reporting either the
 * status code or a short reason for the failure. parseHttpUrl supplies the HttpUrl that httpPost
 * uses as it stands. Each POST opens its own connection.
 */
#include "sdk/analytics/HttpPost.h"

#include <algorithm>
#include <cctype>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include "sdk/host/DesktopHostBridge.h"
#include "sdk/net/BlockingStream.h"

namespace sdk::analytics {
namespace {

namespace http = boost::beast::http;

std::string lowerCase(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for negative values, which a plain
    // char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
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
    // The host part ends at the first slash, question mark or hash; when there is none, min turns
    // npos into the end of the URL.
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
    net::BlockingStream connection(timeout);
    if (const auto failed = connection.connect(url.host, url.port)) {
        const bool unknown = failed == boost::asio::error::host_not_found ||
                             failed == boost::asio::error::host_not_found_try_again;
        // Status 0 means that no HTTP answer came; the text then says why.
        return {0, unknown ? "the host name is unknown" : "no connection"};
    }
    http::request<http::string_body> request{http::verb::post, url.path, 11};
    request.set(http::field::host, url.hostHeader);
    request.set(http::field::user_agent, "kelotile");
    request.set(http::field::content_type, contentType);
    request.set(http::field::connection, "close");
    request.body() = body;
    // Sets Content-Length from the body, so it must follow the body's assignment.
    request.prepare_payload();
    auto& stream = connection.stream();
    if (connection.step([&](auto done) { http::async_write(stream, request, done); })) {
        return {0, "the request could not be sent"};
    }
    // Only the head matters; a body that never ends cannot hold the caller.
    boost::beast::flat_buffer buffer;
    http::response_parser<http::empty_body> answer;
    // Makes the parser treat the message as complete after its header, whatever length the header
    // announces.
    answer.skip(true);
    if (connection.step([&](auto done) { http::async_read_header(stream, buffer, answer, done); })) {
        return {0, "no response"};
    }
    // Any status counts as an answer, 404 and 500 included, so the caller must judge the code
    // itself.
    return {static_cast<int>(answer.get().result_int()), ""};
}

}  // namespace sdk::analytics
