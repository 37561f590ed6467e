// The server's settings: the file, overridden by the environment, overridden by flags.
#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "server/config/Settings.h"

namespace keloserver {
namespace {

namespace fs = std::filesystem;

// Loads server settings from a real file, a made-up environment and a list of flags, and checks
// which source wins and which input is refused. Each test writes the settings file into a folder
// of its own, fills environment_ if it needs to, and then calls load. That order matters, because
// load reads both at the time of the call. The process's real environment is not passed in, so
// variables set on the machine do not reach the loader through the lookup.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs at the same time from sharing a folder,
        // which matters because TearDown deletes the whole of it.
        folder_ = fs::temp_directory_path() / ("kelo-settings-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string writeFile(const std::string& text) {
        // The name is fixed, so a second call in a test replaces the first file. It is also the
        // name the loader looks for in a data directory when no file is named.
        const std::string file = (folder_ / "kelotile-server.json").string();
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before load opens the file.
        std::ofstream(file) << text;
        return file;
    }
    ServerSettings load(const std::vector<std::string>& arguments) {
        // Stands in for getenv and, like it, gives null for a variable that is not set. The
        // pointer refers to the string in environment_ and holds while that entry is left alone.
        return loadSettings(parseCommandLine(arguments), [this](const char* name) -> const char* {
            const auto it = environment_.find(name);
            return it == environment_.end() ? nullptr : it->second.c_str();
        });
    }

    fs::path folder_;
    std::map<std::string, std::string> environment_;
};

TEST_F(SettingsTest, TheEnvironmentOverridesTheFileAndFlagsOverrideBoth) {
    const std::string file = writeFile(R"({"api_key": "file-key", "api_secret": "file-secret",
        "listen": "127.0.0.1:9000", "authors": ["a"], "limits": {"idle_seconds": 30, "message_bytes": 2048}})");
    environment_ = {{"KELO_SERVER_API_SECRET", "env-secret"},
                    {"KELO_SERVER_LISTEN", "127.0.0.1:9100"},
                    {"KELO_SERVER_AUTHORS", "b,c"},
                    {"KELO_SERVER_LIMITS_IDLE_SECONDS", "5.5"},
                    {"KELO_SERVER_TRUSTED_PROXIES", "10.0.0.10,::1"},
                    {"KELO_SERVER_DRAIN_SECONDS", "3"},
                    {"KELO_SERVER_TLS_ALLOW_PLAINTEXT", "1"}};
    const ServerSettings settings = load({"--config", file, "--listen", "0.0.0.0:0"});
    EXPECT_EQ(settings.trustedProxies, (std::set<std::string>{"10.0.0.10", "::1"}));
    EXPECT_DOUBLE_EQ(settings.drainSeconds, 3);
    EXPECT_EQ(settings.apiKey, "file-key");
    EXPECT_EQ(settings.apiSecret, "env-secret");
    EXPECT_EQ(settings.listenHost, "0.0.0.0");
    EXPECT_EQ(settings.listenPort, 0);
    // A list from the environment replaces the one in the file and is not added to it: "a" is
    // gone.
    EXPECT_EQ(settings.authors, (std::set<std::string>{"b", "c"}));
    EXPECT_DOUBLE_EQ(settings.limits.idleSeconds, 5.5);
    // Only the file sets this limit. Overriding idle_seconds beside it must not reset the rest of
    // the group.
    EXPECT_EQ(settings.limits.messageBytes, 2048u);
}

TEST_F(SettingsTest, DefaultsAndPathsRelativeToTheFile) {
    const std::string file = writeFile(R"({"api_key": "k", "api_secret": "s", "content_file": "content/maps.json",
        "database": "sqlite:db/server.db"})");
    // Points the default data directory into the test's folder, so the expected path does not
    // depend on the user's home.
    environment_ = {{"XDG_DATA_HOME", (folder_ / "xdg").string()}};
    const ServerSettings settings = load({"--config", file});
    EXPECT_EQ(settings.listenHost, "127.0.0.1");
    EXPECT_EQ(settings.listenPort, 8787);
    EXPECT_EQ(settings.dataDir, (folder_ / "xdg" / "kelotile-server").string());
    EXPECT_EQ(settings.contentFile, (folder_ / "content" / "maps.json").string());
    EXPECT_EQ(settings.database, "sqlite:" + (folder_ / "db" / "server.db").string());
    EXPECT_EQ(settings.databaseConnections, 1);

    // A path given as a flag stays as written: x.db is not joined to the settings file's folder,
    // as db/server.db was above.
    const ServerSettings elsewhere = load({"--config", file, "--data-dir", "/srv/kelo", "--database", "sqlite:x.db"});
    EXPECT_EQ(elsewhere.dataDir, "/srv/kelo");
    EXPECT_EQ(elsewhere.database, "sqlite:x.db");
}

TEST_F(SettingsTest, TheDataDirsSettingsFileIsReadWhenNoneIsNamed) {
    // The returned path is not used. The loader has to find the file by its name in the data
    // directory.
    writeFile(R"({"api_key": "k", "api_secret": "s", "listen": "127.0.0.1:7000"})");
    EXPECT_EQ(load({"--data-dir", folder_.string()}).listenPort, 7000);
}

// TLS is on with a pair of files, read relative to the settings file; plain is for loopback, or
// for anywhere only when the settings say so.
TEST_F(SettingsTest, TlsNeedsBothFilesAndOnlyLoopbackIsPlainUnlessAllowed) {
    // Listens on all interfaces without allowing plaintext, which is accepted here because both
    // TLS files are named. One path is relative and one absolute, and only the relative one is
    // joined to the folder.
    const std::string file = writeFile(R"({"api_key": "k", "api_secret": "s", "listen": "0.0.0.0:443",
        "tls": {"certificate_file": "tls/server.pem", "key_file": "/etc/kelo/server.key"}})");
    const ServerSettings secure = load({"--config", file});
    EXPECT_TRUE(secure.tls.enabled());
    EXPECT_EQ(secure.tls.certificateFile, (folder_ / "tls" / "server.pem").string());
    EXPECT_EQ(secure.tls.keyFile, "/etc/kelo/server.key");

    writeFile(R"({"api_key": "k", "api_secret": "s"})");
    for (const char* loopback : {"127.0.0.1:0", "127.9.9.9:1", "[::1]:8787"})
        EXPECT_FALSE(load({"--config", file, "--listen", loopback}).tls.enabled()) << loopback;
    environment_ = {{"KELO_SERVER_TLS_ALLOW_PLAINTEXT", "true"}};
    const ServerSettings allowed = load({"--config", file, "--listen", "0.0.0.0:8787"});
    EXPECT_FALSE(allowed.tls.enabled());
    EXPECT_TRUE(allowed.tls.allowPlaintext);
}

TEST_F(SettingsTest, WhatIsWrongIsSaid) {
    // The last field is a part of the expected message, not the whole, so the wording around it
    // can change. Apart from the first case and the one that is no object, the files have both key
    // and secret, so those are not what the loader complains about.
    struct Case {
        std::string file;
        std::map<std::string, std::string> environment;
        std::vector<std::string> flags;
        std::string says;
    } cases[] = {
        {R"({"api_key": "k"})", {}, {}, "api_key and api_secret are not set"},
        {R"({"api_key": "k", "api_secret": "s", "listen": "localhost"})", {}, {}, "listen must be HOST:PORT"},
        {R"({"api_key": "k", "api_secret": "s", "listen": "127.0.0.1:70000"})", {}, {}, "0 to 65535"},
        {R"({"api_key": "k", "api_secret": "s", "limits": {"max_connections": 0}})", {}, {}, "limits.max_connections"},
        {R"({"api_key": "k", "api_secret": "s"})", {{"KELO_SERVER_LIMITS_IDLE_SECONDS", "soon"}}, {},
         "KELO_SERVER_LIMITS_IDLE_SECONDS must be a number"},
        {R"({"api_key": "k", "api_secret": "s", "authors": "me"})", {}, {}, "authors must be an array"},
        {R"({"api_key": "k", "api_secret": "s", "trusted_proxies": ["lb.example"]})", {}, {},
         "trusted_proxies: lb.example is not an IP address"},
        {R"({"api_key": "k", "api_secret": "s", "drain_seconds": -1})", {}, {}, "drain_seconds"},
        {R"({"api_key": "k", "api_secret": "s", "database": "mysql://x"})", {}, {}, "database must be"},
        {"[1, 2]", {}, {}, "is not a JSON object"},
        {R"({"api_key": "k", "api_secret": "s"})", {}, {"--port", "1"}, "unknown argument --port"},
        {R"({"api_key": "k", "api_secret": "s"})", {}, {"--listen"}, "--listen needs a value"},
        {R"({"api_key": "k", "api_secret": "s", "listen": "0.0.0.0:8787"})", {}, {}, "TLS is off"},
        {R"({"api_key": "k", "api_secret": "s"})", {}, {"--listen", "[::]:8787"}, "not a loopback address"},
        {R"({"api_key": "k", "api_secret": "s", "tls": {"certificate_file": "c.pem"}})", {}, {}, "go together"},
        {R"({"api_key": "k", "api_secret": "s", "tls": {"allow_plaintext": "yes"}})", {}, {},
         "tls.allow_plaintext must be true or false"},
    };
    for (const Case& c : cases) {
        const std::string file = writeFile(c.file);
        // Replaces the whole map, so a variable from one case does not reach the next.
        environment_ = c.environment;
        std::vector<std::string> arguments = {"--config", file};
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        try {
            load(arguments);
            // Reached only if load did not throw. An exception of another type is not caught here
            // and fails the test through GoogleTest.
            ADD_FAILURE() << "accepted: " << c.file;
        } catch (const SettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.says), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace keloserver
