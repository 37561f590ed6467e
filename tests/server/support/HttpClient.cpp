#include "support/HttpClient.h"

#include <chrono>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace keloserver::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;

std::string lower(std::string text) {
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A character that is no hex digit counts as 0, so "%G1" decodes to the byte 1.
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') out += ' ';
        else if (text[i] == '%' && i + 2 < text.size()) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash. A '%' with fewer than two characters after it
            // falls to the last branch and is copied as it stands.
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else out += text[i];
    }
    return out;
}

}  // namespace

std::string HttpAnswer::header(const std::string& name) const {
    const auto it = headers.find(lower(name));
    return it == headers.end() ? "" : it->second;
}

// The first parse runs with exceptions off and yields a discarded value on bad text, so the
// second, which may throw, sees only a body that has already parsed.
nlohmann::json HttpAnswer::json() const { return nlohmann::json::parse(body, nullptr, false).is_discarded()
                                                 ? nlohmann::json()
                                                 : nlohmann::json::parse(body); }

http::request<http::string_body> requestOf(const std::string& method, const std::string& target,
                                           const std::string& host, const std::string& body, const Fields& headers) {
    http::request<http::string_body> request(http::string_to_verb(method), target, 11);
    request.set(http::field::host, host);
    // set replaces a field of the same name, so a Host among the headers wins over the host
    // argument.
    for (const auto& [name, value] : headers) request.set(name, value);
    request.body() = body;
    // Has to come after the body is in place, because Content-Length is worked out from it.
    request.prepare_payload();
    return request;
}

HttpAnswer answerOf(const http::response<http::string_body>& response) {
    HttpAnswer answer;
    answer.status = static_cast<int>(response.result_int());
    // A field sent more than once, as Set-Cookie may be, keeps only its last value.
    for (const auto& field : response) answer.headers[lower(std::string(field.name_string()))] = field.value();
    answer.body = response.body();
    return answer;
}

HttpAnswer httpRequest(int port, const std::string& method, const std::string& target, const std::string& body,
                       const Fields& headers) {
    boost::asio::io_context io;
    beast::tcp_stream stream(io);
    http::request<http::string_body> request =
        requestOf(method, target, "127.0.0.1:" + std::to_string(port), body, headers);
    http::response<http::string_body> response;
    beast::flat_buffer buffer;
    HttpAnswer answer;
    // Set once before the connect, so the ten seconds cover all three steps together; when they
    // run out, the pending step fails and its callback ends the chain.
    stream.expires_after(std::chrono::seconds(10));
    const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"),
                                                  static_cast<unsigned short>(port));
    stream.async_connect(endpoint, [&](beast::error_code error) {
        if (error) return;
        http::async_write(stream, request, [&](beast::error_code error, std::size_t) {
            if (error) return;
            http::async_read(stream, buffer, response, [&](beast::error_code error, std::size_t) {
                if (!error) answer = answerOf(response);
            });
        });
    });
    // Blocks until no callback is left, which is why the callbacks may hold references to the
    // locals above.
    io.run();
    return answer;
}

HttpAnswer httpGet(int port, const std::string& target, const Fields& headers) {
    return httpRequest(port, "GET", target, "", headers);
}

HttpAnswer httpPostForm(int port, const std::string& target, const Fields& form, const Fields& headers) {
    Fields all = headers;
    all["Content-Type"] = "application/x-www-form-urlencoded";
    return httpRequest(port, "POST", target, formEncode(form), all);
}

std::string formEncode(const Fields& fields) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        for (const std::string* part : {&name, &value}) {
            for (unsigned char c : *part) {
                // The byte is unsigned so that c >> 4 stays within 0 to 15 as an index. A space
                // becomes %20, not '+', though unescape reads both.
                if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
                else out += std::string("%") + digits[c >> 4] + digits[c & 15];
            }
            if (part == &name) out += '=';
        }
    }
    return out;
}

Fields queryFields(const std::string& urlOrQuery) {
    const std::size_t mark = urlOrQuery.find('?');
    std::string query = mark == std::string::npos ? urlOrQuery : urlOrQuery.substr(mark + 1);
    Fields fields;
    std::size_t start = 0;
    // After the last pair start becomes size + 1, which ends the loop: for "a=1&b" it goes 0, 4,
    // 6. An empty pair, as after a trailing '&', is skipped below.
    while (start <= query.size()) {
        const std::size_t amp = std::min(query.find('&', start), query.size());
        const std::string pair = query.substr(start, amp - start);
        const std::size_t equals = pair.find('=');
        if (!pair.empty()) fields[unescape(pair.substr(0, equals))] = equals == std::string::npos ? "" : unescape(pair.substr(equals + 1));
        start = amp + 1;
    }
    return fields;
}

}  // namespace keloserver::testing
