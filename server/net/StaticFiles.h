#pragma once
// The web build's page and files, served over plain HTTP GET (and HEAD) from one folder, beside
// the WebSocket end point on the same port. Only regular files inside the folder are served: a
// path that climbs out of it ("..", or a link that leads outside), names a hidden file, or
// carries a NUL or a backslash is not found. A file with a compressed copy next to it is sent
// compressed to a client that accepts it: NAME.br (Brotli) first, then NAME.gz (gzip).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http.hpp>

namespace keloserver::web {

// The file under `root` that the request target (path and query) names, or nothing.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& root, std::string_view target);

// The media type for a file name ("application/wasm" for game.wasm, ...).
std::string contentType(const std::filesystem::path& file);

// The answer to a GET or HEAD of `request` from `root`: the file, 404, or 405 for another method.
boost::beast::http::response<boost::beast::http::string_body> answer(
    const std::filesystem::path& root, const boost::beast::http::request<boost::beast::http::string_body>& request);

}  // namespace keloserver::web
