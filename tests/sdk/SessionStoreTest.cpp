// Where the desktop sign-in keeps its session: without a Secret Service on the session bus (the
// bus address is pointed at nothing to be sure), the 0600 file of the data directory, however the
// file was left before; with one (a session bus and GNOME Keyring of the test's own, when the
// machine has them), the secret store, and a session left in the file moves there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sdk/desktop/social/SessionStore.h"

namespace {
namespace fs = std::filesystem;

class SessionStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS")) savedAddress_ = address;
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + folder_ + "/no-bus").c_str(), 1);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        for (const pid_t pid : daemons_) ::kill(pid, SIGTERM);
        if (savedAddress_) setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_->c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The daemons remove their sockets as they go, maybe while the folder is being removed.
        std::error_code busy;
        for (int attempt = 0; attempt < 20 && (fs::remove_all(folder_, busy), fs::exists(folder_)); ++attempt)
            usleep(50 * 1000);
    }
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

    // A session bus and a Secret Service (GNOME Keyring, its login keyring made and unlocked with a
    // password on its standard input) in the test's folder; why not, when it did not come up.
    std::string startSecretService() {
        if (std::system("command -v dbus-daemon >/dev/null && command -v gnome-keyring-daemon >/dev/null") != 0)
            return "no dbus-daemon and gnome-keyring-daemon to run here";
        std::ofstream(folder_ + "/bus.conf")
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
               "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:path=" << folder_ << "/bus</listen><auth>EXTERNAL</auth>"
               "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        const std::string address = "unix:path=" + folder_ + "/bus";
        const std::string start =
            "cd '" + folder_ + "' && dbus-daemon --config-file=bus.conf --fork --print-pid >bus.pid 2>bus.log && "
            "(printf test-password | env HOME=. XDG_DATA_HOME=./data XDG_RUNTIME_DIR=. DBUS_SESSION_BUS_ADDRESS=" +
            address + " gnome-keyring-daemon --foreground --unlock --components=secrets >keyring.log 2>&1 & "
            "echo $! >keyring.pid)";
        if (std::system(start.c_str()) != 0) return "the test's session bus did not start";
        for (const char* file : {"/bus.pid", "/keyring.pid"}) {
            pid_t pid = 0;
            std::ifstream(folder_ + file) >> pid;
            if (pid > 0) daemons_.push_back(pid);
        }
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
        for (int i = 0; i < 100; ++i) {
            if (sdk::social::secretServiceStore(file_)) return "";
            usleep(50 * 1000);
        }
        // GLib keeps the first session bus of a process: a second run in one process sees it.
        return "no Secret Service came up on the test's session bus";
    }

    std::vector<pid_t> daemons_;
    const std::string folder_ = (fs::temp_directory_path() / ("kelo-session-store-" + std::to_string(::getpid()))).string();
    const std::string file_ = folder_ + "/social-session.json";
    std::optional<std::string> savedAddress_;
};

TEST_F(SessionStoreTest, WithoutASecretServiceTheSessionIsAFileOfItsOwnersOnly) {
    EXPECT_EQ(sdk::social::secretServiceStore(file_), nullptr);
    // A file left readable by everyone is narrowed when the session is written again.
    std::ofstream(file_) << "{}";
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);

    const auto store = sdk::social::chooseSessionStore(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->where(), "social-session.json");
    EXPECT_EQ(store->load(), "{}") << "what the file held is read as it was";
    ASSERT_TRUE(store->save(R"({"access_token":"Vh3kQ9xL2mN8pR4t","expires_at":1900000000})"));
    EXPECT_EQ(modeOf(file_), 0600u);
    EXPECT_EQ(sdk::social::chooseSessionStore(file_)->load(),
              R"({"access_token":"Vh3kQ9xL2mN8pR4t","expires_at":1900000000})")
        << "the next start reads it back";

    store->erase();
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_EQ(store->load(), std::nullopt);
    EXPECT_FALSE(sdk::social::fileSessionStore(folder_ + "/no-such-dir/x.json")->save("{}"))
        << "a session that cannot be written says so";
}

TEST_F(SessionStoreTest, WithASecretServiceTheSessionIsKeptThereAndTheFileMovesIn) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "GLib's threads are not built for ThreadSanitizer, which would see races in it that are not";
#endif
#endif
    const std::string whyNot = startSecretService();
    if (!whyNot.empty()) GTEST_SKIP() << whyNot;
    const std::string kept = R"({"access_token":"Vh3kQ9xL2mN8pR4t","expires_at":1900000000})";
    ASSERT_TRUE(sdk::social::fileSessionStore(file_)->save(kept));

    const auto store = sdk::social::chooseSessionStore(file_);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->where(), "the system's secret store");
    EXPECT_EQ(store->load(), kept);
    EXPECT_FALSE(fs::exists(file_)) << "the token no longer lies on the disk in the clear";

    const std::string renewed = R"({"access_token":"Q2w8Zr5Tn1Lk7Xc3","expires_at":1900000001})";
    ASSERT_TRUE(store->save(renewed));
    EXPECT_EQ(sdk::social::chooseSessionStore(file_)->load(), renewed) << "the next start reads it back";
    EXPECT_EQ(sdk::social::chooseSessionStore(folder_ + "/other-install.json")->load(), std::nullopt)
        << "another data directory has a session of its own";
    store->erase();
    EXPECT_EQ(store->load(), std::nullopt);
    EXPECT_FALSE(fs::exists(file_));
}

}  // namespace
