#pragma once
// An HTTP message read from text, as Boost.Beast reads it off a socket (the server's listener and
// the game's HTTP client both use Beast's parser).
#include <cstdint>
#include <optional>
#include <string_view>

#include <boost/beast/http.hpp>

namespace fuzz {

// The whole message, or nothing when the text is not one or its body is larger than bodyLimit (an
// end of text counts as the end of a message that runs to the end of the connection).
template <bool isRequest>
std::optional<boost::beast::http::message<isRequest, boost::beast::http::string_body>> readHttp(
    std::string_view text, std::uint64_t bodyLimit) {
    boost::beast::http::parser<isRequest, boost::beast::http::string_body> parser;
    parser.eager(true);
    parser.body_limit(bodyLimit);
    boost::beast::error_code error;
    while (!parser.is_done() && !text.empty()) {
        const std::size_t used = parser.put(boost::asio::buffer(text.data(), text.size()), error);
        if (error == boost::beast::http::error::need_more && used == 0) break;
        if (error && error != boost::beast::http::error::need_more) return std::nullopt;
        text.remove_prefix(used);
        if (used == 0) break;
    }
    if (!parser.is_done()) {
        // Beast may be told of the end only after something came.
        if (!parser.got_some()) return std::nullopt;
        parser.put_eof(error);
        if (error || !parser.is_done()) return std::nullopt;
    }
    return parser.release();
}

}  // namespace fuzz
