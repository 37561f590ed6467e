// The web build's files served beside /ws: only regular files inside the folder, compressed
// where a .br or .gz copy exists and the client accepts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/net/StaticFiles.h"

namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

// Each test gets its own folder tree: site() is the folder being served, and base_, its parent,
// also holds a file that no request may reach. That file really exists, so a path that escapes
// would find it, and a not-found result cannot come from a missing file.
class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. Clearing the folder
        // first removes what an earlier run with the same id may have left.
        base_ = fs::temp_directory_path() / ("kelo-static-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        // Makes base_ and the site folder on the way. An ofstream does not create folders, so this
        // has to come before the writes.
        fs::create_directories(site() / "sub");
        write(site() / "index.html", "<html>");
        // The text of each file tells which copy it is, so a response's body shows which one was
        // chosen. The copies are not really compressed. game.js has both kinds, game.wasm only the
        // .gz.
        write(site() / "game.wasm", "wasm");
        write(site() / "game.wasm.gz", "gz");
        write(site() / "game.js", "js");
        write(site() / "game.js.br", "br");
        write(site() / "game.js.gz", "gz");
        write(site() / "sub" / "a b.json", "{}");
        write(site() / ".hidden", "secret");
        write(base_ / "outside.txt", "outside");
        // A link is judged by where it leads: this one leaves the site and must not be found,
        // while the next one stays inside and resolves to index.html itself.
        fs::create_symlink(base_ / "outside.txt", site() / "link-out.txt");
        fs::create_symlink(site() / "index.html", site() / "link-in.html");
    }
    void TearDown() override { fs::remove_all(base_); }

    fs::path site() const { return base_ / "site"; }
    static void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

    fs::path base_;
};

TEST_F(StaticFilesTest, ResolvesOnlyRegularFilesInsideTheFolder) {
    struct Case {
        const char* target;
        const char* file;  // relative to the site; nullptr: not found
    };
    // The escapes come plain, percent-encoded and with backslashes. "/%2e%2e/outside.txt" decodes
    // to "/../outside.txt", so the check has to hold for the decoded path. "%00" and the cut-off
    // "%2" are refused, as is a target without a leading slash.
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html?scene=menu", "index.html"},
        {"/game.wasm", "game.wasm"},
        {"/sub/a%20b.json", "sub/a b.json"},
        {"/sub/", nullptr},  // no index.html there
        {"/sub", nullptr},   // a folder
        {"/link-in.html", "index.html"},
        {"/missing.js", nullptr},
        {"/../outside.txt", nullptr},
        {"/sub/../../outside.txt", nullptr},
        {"/%2e%2e/outside.txt", nullptr},
        {"/sub%2f..%2f..%2foutside.txt", nullptr},
        {"/link-out.txt", nullptr},
        {"/.hidden", nullptr},
        {"/index.html%00.png", nullptr},
        {"/sub\\..\\index.html", nullptr},
        {"/bad%2", nullptr},
        {"relative.html", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = keloserver::web::resolve(site(), c.target);
        if (c.file) {
            ASSERT_TRUE(found) << c.target;
            // The expected path is made canonical as well, because the temporary folder may itself
            // be reached through a link.
            EXPECT_EQ(*found, fs::canonical(site() / c.file)) << c.target;
        } else {
            // The message is evaluated only when the expectation fails, which is when found holds
            // a path to print.
            EXPECT_FALSE(found) << c.target << " gave " << found->string();
        }
    }
}

http::request<http::string_body> get(const char* target, const char* acceptEncoding = nullptr) {
    // Beast writes the HTTP version as a number, so 11 is HTTP/1.1.
    http::request<http::string_body> request(http::verb::get, target, 11);
    if (acceptEncoding) request.set(http::field::accept_encoding, acceptEncoding);
    return request;
}

TEST_F(StaticFilesTest, SendsTheSmallestCopyTheClientAccepts) {
    struct Case {
        const char* target;
        const char* acceptEncoding;  // nullptr: no header
        const char* body;
        const char* encoding;  // nullptr: none
    };
    // Brotli wins over gzip when both are accepted, even at a lower q: "BR;q=0.5, gzip" gives br.
    // A q of zero in any spelling refuses that coding, and names match whole but in any letter
    // case, so "brotli" is not br and "xgzip" is not gzip.
    const Case cases[] = {
        {"/game.js", "gzip, deflate, br", "br", "br"},
        {"/game.js", "BR;q=0.5, gzip", "br", "br"},
        {"/game.js", "gzip, deflate", "gz", "gzip"},
        {"/game.js", "br;q=0, gzip", "gz", "gzip"},
        {"/game.js", "gzip;q=0.000, br;q=0.0", "js", nullptr},
        {"/game.js", "brotli, xgzip", "js", nullptr},
        {"/game.js", nullptr, "js", nullptr},
        {"/game.wasm", "br, gzip", "gz", "gzip"},  // no Brotli copy of it
        {"/game.wasm", "identity", "wasm", nullptr},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.target) + " with " + (c.acceptEncoding ? c.acceptEncoding : "nothing");
        auto response = keloserver::web::answer(site(), get(c.target, c.acceptEncoding));
        EXPECT_EQ(response.result(), http::status::ok) << what;
        EXPECT_EQ(response.body(), c.body) << what;
        if (c.encoding) {
            EXPECT_EQ(response[http::field::content_encoding], c.encoding) << what;
        } else {
            // Looks the field up with find, because operator[] gives an empty value for a missing
            // field and could not tell it from an empty one.
            EXPECT_EQ(response.find(http::field::content_encoding), response.end()) << what;
        }
        // Expected on uncompressed answers too: a shared cache must not hand one client's copy to
        // a client that accepts other codings.
        EXPECT_EQ(response[http::field::vary], "Accept-Encoding") << what;
    }
    EXPECT_EQ(keloserver::web::answer(site(), get("/game.wasm"))[http::field::content_type], "application/wasm");
    EXPECT_EQ(keloserver::web::contentType("manifest.webmanifest"), "application/manifest+json");
}

TEST_F(StaticFilesTest, RefusesWhatItCannotServe) {
    EXPECT_EQ(keloserver::web::answer(site(), get("/../outside.txt", "gzip")).result(), http::status::not_found);
    // The file exists, so the refusal can only come from the method.
    http::request<http::string_body> post(http::verb::post, "/index.html", 11);
    EXPECT_EQ(keloserver::web::answer(site(), post).result(), http::status::method_not_allowed);
    // A site folder that does not exist gives a plain 404, not an exception.
    EXPECT_EQ(keloserver::web::answer(site() / "no-such-folder", get("/index.html")).result(),
              http::status::not_found);
}

}  // namespace
