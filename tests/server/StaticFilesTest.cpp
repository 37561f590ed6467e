// The web build's files served beside /ws: only regular files inside the folder, compressed
// where a .gz copy exists and the client accepts it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/net/StaticFiles.h"

namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

// Builds a small site in a temporary folder, with a file and links placed to tempt a lookup out of
// it, and asks the static file code for paths and whole HTTP answers. resolve is tested alone for
// which file a target names, and answer for the status, headers and body built on that. The folder
// is built anew for each test and removed after it.
class StaticFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        base_ = fs::temp_directory_path() / ("kelo-static-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left, since
        // create_symlink throws when the link already exists.
        fs::remove_all(base_);
        fs::create_directories(site() / "sub");
        write(site() / "index.html", "<html>");
        write(site() / "game.wasm", "wasm");
        write(site() / "game.wasm.gz", "gz");
        write(site() / "sub" / "a b.json", "{}");
        write(site() / ".hidden", "secret");
        write(base_ / "outside.txt", "outside");
        // One link leads out of the site and the other to a file within it, so the tests can tell
        // refusing all links from refusing those that escape.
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
            // canonical follows links, so link-in.html is expected to come back as index.html. It
            // also keeps the comparison right where the temporary folder is itself reached through
            // a link.
            EXPECT_EQ(*found, fs::canonical(site() / c.file)) << c.target;
        } else {
            EXPECT_FALSE(found) << c.target << " gave " << found->string();
        }
    }
}

http::request<http::string_body> get(const char* target, bool gzip) {
    // Beast writes the HTTP version as a number: 11 is HTTP/1.1.
    http::request<http::string_body> request(http::verb::get, target, 11);
    if (gzip) request.set(http::field::accept_encoding, "gzip, deflate");
    return request;
}

TEST_F(StaticFilesTest, SendsTheCompressedCopyOnlyToAClientThatAcceptsIt) {
    auto compressed = keloserver::web::answer(site(), get("/game.wasm", true));
    EXPECT_EQ(compressed.result(), http::status::ok);
    // The two files hold different plain words, so the body alone shows which one was sent;
    // nothing is really compressed.
    EXPECT_EQ(compressed.body(), "gz");
    EXPECT_EQ(compressed[http::field::content_encoding], "gzip");
    // The type belongs to the file that was asked for, not to the .gz copy. Browsers need
    // application/wasm to compile the module while it downloads.
    EXPECT_EQ(compressed[http::field::content_type], "application/wasm");

    auto plain = keloserver::web::answer(site(), get("/game.wasm", false));
    EXPECT_EQ(plain.body(), "wasm");
    EXPECT_EQ(plain.find(http::field::content_encoding), plain.end());
}

TEST_F(StaticFilesTest, RefusesWhatItCannotServe) {
    EXPECT_EQ(keloserver::web::answer(site(), get("/../outside.txt", true)).result(), http::status::not_found);
    http::request<http::string_body> post(http::verb::post, "/index.html", 11);
    // The file exists, so this refusal comes from the method and not from a missing path.
    EXPECT_EQ(keloserver::web::answer(site(), post).result(), http::status::method_not_allowed);
    // A site folder that does not exist has to give an ordinary 404 rather than an exception out
    // of answer.
    EXPECT_EQ(keloserver::web::answer(site() / "no-such-folder", get("/index.html", false)).result(),
              http::status::not_found);
}

}  // namespace
