// Where the desktop sign-in keeps its session: without a Secret Service on the session bus (none
// runs here; the bus address is pointed at nothing to be sure), the 0600 file of the data
// directory, however the file was left before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <sys/stat.h>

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
        if (savedAddress_) setenv("DBUS_SESSION_BUS_ADDRESS", savedAddress_->c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        fs::remove_all(folder_);
    }
    static unsigned modeOf(const std::string& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }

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

}  // namespace
