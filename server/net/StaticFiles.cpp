/*
 * Answers GET and HEAD requests with files below a root folder. answer has resolve turn the
 * request target into a real file inside the root, then prefers a compressed sibling the client
 * accepts, reads the chosen file whole into memory and sets the headers. Nothing is kept between
 * requests, so a changed file is served from the next request on.
 */
#include "server/net/StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <utility>

namespace keloserver::web {
namespace {

namespace http = boost::beast::http;
namespace fs = std::filesystem;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded; nothing for a broken escape.
std::optional<std::string> decoded(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] != '%') {
            out += path[i];
            continue;
        }
        // Both digits must exist: "%4" has size 2, so at i = 0 the test 2 >= 2 refuses it.
        if (i + 2 >= path.size() || hexDigit(path[i + 1]) < 0 || hexDigit(path[i + 2]) < 0) return std::nullopt;
        // "%2e" gives 2 * 16 + 14 = 46, a dot. The result is not decoded again, so "%252e" ends as
        // the text "%2e".
        out += static_cast<char>(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2]));
        i += 2;
    }
    return out;
}

// Compares whole path components, not text, so "/srv/web2" is not inside "/srv/web". Both paths
// must be canonical already. The length test refuses the root itself and keeps std::equal from
// running past the end of file.
bool inside(const fs::path& root, const fs::path& file) {
    const auto rootEnd = std::distance(root.begin(), root.end());
    if (std::distance(file.begin(), file.end()) <= rootEnd) return false;
    return std::equal(root.begin(), root.end(), file.begin());
}

std::optional<std::string> readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Copying an empty file sets the fail bit on bytes, not the bad bit on in, so it yields an
    // empty string and not a read error.
    if (in.bad()) return std::nullopt;
    return bytes.str();
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Whether Accept-Encoding names `coding` (case aside) without refusing it with a weight of 0.
bool accepts(const http::request<http::string_body>& request, std::string_view coding) {
    // The first item that names the coding decides. For "gzip;q=0, br", asking for gzip stops at
    // the first item with false, while asking for br skips that item and returns true.
    const auto found = request.find(http::field::accept_encoding);
    if (found == request.end()) return false;
    std::string_view list(found->value());
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        const std::string_view name = trimmed(item.substr(0, semicolon));
        // Only the client's text is lowered, so coding must be passed in lower case.
        if (!std::equal(name.begin(), name.end(), coding.begin(), coding.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; })) {
            continue;
        }
        if (semicolon == std::string_view::npos) return true;
        const std::string_view weight = trimmed(item.substr(semicolon + 1));
        // A parameter that is not a weight does not count as a refusal.
        if (weight.size() < 2 || (weight[0] != 'q' && weight[0] != 'Q') || weight[1] != '=') return true;
        // q=0, q=0.0, q=0.000: refused; any other weight accepts.
        const std::string_view value = trimmed(weight.substr(2));
        // "0.5" holds a 5 and accepts; "0.000" has nothing but zeros and the dot and refuses.
        return value.find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}

http::response<http::string_body> plain(http::status status, unsigned version, const char* text) {
    http::response<http::string_body> response(status, version);
    response.set(http::field::content_type, "text/plain");
    response.body() = text;
    return response;
}

}  // namespace

std::optional<fs::path> resolve(const fs::path& root, std::string_view target) {
    const std::string_view path = target.substr(0, target.find_first_of("?#"));
    if (path.empty() || path.front() != '/') return std::nullopt;
    // Decoding comes before the checks below, so an encoded dot or slash is judged as the file
    // system would see it.
    const auto text = decoded(path);
    if (!text || text->find('\0') != std::string::npos || text->find('\\') != std::string::npos) return std::nullopt;
    fs::path relative;
    // The leading slash is dropped, and no part can hold one, so relative never turns absolute; an
    // absolute right-hand side of /= would replace what was built so far.
    std::stringstream parts(text->substr(1));
    for (std::string part; std::getline(parts, part, '/');) {
        if (part.empty()) continue;
        if (part.front() == '.') return std::nullopt;  // "..", ".", hidden files
        relative /= part;
    }
    // "/" becomes index.html and "/docs/" becomes docs/index.html. "/docs" without the slash names
    // the folder itself, which the regular-file test below refuses.
    if (relative.empty() || text->back() == '/') relative /= "index.html";
    std::error_code error;
    // The root is resolved too, since a root reached through a link would otherwise share no
    // prefix with the canonical file path.
    const fs::path base = fs::canonical(root, error);
    if (error) return std::nullopt;
    // Links are followed, and what they lead to must still be inside the folder.
    const fs::path file = fs::canonical(base / relative, error);
    // canonical also fails when the file does not exist, so a missing file and a refused path look
    // the same to the caller.
    if (error || !inside(base, file) || !fs::is_regular_file(file, error)) return std::nullopt;
    return file;
}

std::string contentType(const fs::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".js") return "text/javascript; charset=utf-8";
    if (extension == ".wasm") return "application/wasm";
    if (extension == ".json") return "application/json";
    if (extension == ".png") return "image/png";
    if (extension == ".css") return "text/css; charset=utf-8";
    if (extension == ".webmanifest") return "application/manifest+json";
    return "application/octet-stream";
}

http::response<http::string_body> answer(const fs::path& root, const http::request<http::string_body>& request) {
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
        auto response = plain(http::status::method_not_allowed, request.version(), "Only GET and HEAD here.\n");
        response.set(http::field::allow, "GET, HEAD");
        return response;
    }
    const auto file = resolve(root, std::string_view(request.target()));
    if (!file) return plain(http::status::not_found, request.version(), "Not found.\n");
    // The smallest copy the client takes: Brotli, then gzip, then the file itself.
    fs::path sent = *file;
    const char* encoding = nullptr;
    for (const auto& [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        std::error_code error;
        // A copy that is not on disk is passed over and the next coding tried; with neither,
        // encoding stays null and the file itself is sent.
        if (accepts(request, coding) && fs::is_regular_file(fs::path(file->string() + suffix), error)) {
            sent = file->string() + suffix;
            encoding = coding;
            break;
        }
    }
    const auto bytes = readAll(sent);
    if (!bytes) return plain(http::status::internal_server_error, request.version(), "The file cannot be read.\n");
    http::response<http::string_body> response(http::status::ok, request.version());
    // Taken from *file, not sent: the extension of "game.wasm.br" is ".br", which would give the
    // generic binary type.
    response.set(http::field::content_type, contentType(*file));
    if (encoding) response.set(http::field::content_encoding, encoding);
    // Set even when the plain file goes out, so that a shared cache does not hand one client's
    // encoding to another that cannot read it.
    response.set(http::field::vary, "Accept-Encoding");
    // A rebuilt game must not meet an old copy of itself in the browser's cache.
    response.set(http::field::cache_control, "no-cache");
    response.body() = *bytes;
    response.prepare_payload();
    // Cleared only after prepare_payload has set Content-Length from the full body, so HEAD
    // reports the length GET would send.
    if (request.method() == http::verb::head) response.body().clear();
    return response;
}

}  // namespace keloserver::web
