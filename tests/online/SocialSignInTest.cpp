// Signing in with a social account, end to end: the game's LOGIN opens a real browser
// (headless Chromium, driven by tests/social/sign-in-browser.js) on the server's identity
// provider, the page is filled in, the game takes the redirect, trades the code for a token and
// connects it with the real server. Two devices of one account end with the merged record.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "OnlineFixture.h"
#include "app/VoGameMenuScene.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/desktop/social/DesktopSocialLogin.h"
#include "sdk/host/HostBridge.h"
#include "services/FBHelper.h"
#include "ui/FriendsSource.h"
#include "ui/LevelMenuScene.h"

namespace {

using onlinetest::OnlineFixture;

// Chromium takes a few seconds to start and fill in the page.
constexpr double kSignInSeconds = 40;

long long count(const std::string& databasePath, const std::string& sql) {
    return onlinetest::storedNumber(databasePath, sql).value_or(-1);
}

class SocialSignInTest : public OnlineFixture {
protected:
    void SetUp() override {
        const std::string modules = std::filesystem::path(KELO_SIGN_IN_BROWSER).parent_path() / "node_modules";
        if (access("/usr/bin/chromium", X_OK) != 0 || !std::filesystem::exists(modules))
            GTEST_SKIP() << "needs Debian's chromium and tests/social's npm packages (tools/install-deps, ./test)";
        OnlineFixture::SetUp();
        engine::Settings::getInstance().set(sdk::DesktopSocialLogin::kBrowserSetting, std::string(KELO_SIGN_IN_BROWSER));
    }
    void TearDown() override {
        sdk::SocialLogin::setInstance(nullptr);
        OnlineFixture::TearDown();
    }

    std::string database() const { return scratch + "server/kelotile-server.db"; }

    // Launches device `name` on its own data dir, with the desktop's social login reading its
    // session from there, as the program does at start.
    void launchDevice(const std::string& name, const std::string& dir) {
        engine::Settings::getInstance().set(sdk::backend::kDeviceIdSetting, "device-" + name);
        engine::FileUtils::getInstance().setWritablePath(dir);
        sdk::SocialLogin::setInstance(
            std::make_unique<sdk::DesktopSocialLogin>(sdk::DesktopSocialLogin::optionsFromSettings()));
        launch(dir);
    }
    bool atEntrance() { return pumpUntil([] { return running<VoGameMenuScene>() != nullptr; }); }
    bool inTheMapMenu(double seconds = 10) {
        return pumpUntil([] { return running<LevelMenuScene>() != nullptr; }, seconds);
    }
    // The player has opened `levels` levels, as if played there.
    void setOpenedLevels(int levels) {
        Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.level = levels; });
        Player::getInstance()->save();
    }
    // LOGIN on the entrance, filled in in the browser as this person.
    bool logIn(const std::string& name, const std::string& email) {
        setenv("KELO_TEST_SIGNIN_NAME", name.c_str(), 1);
        setenv("KELO_TEST_SIGNIN_EMAIL", email.c_str(), 1);
        FBHelper::getInstance()->login();
        return inTheMapMenu(kSignInSeconds);
    }
    static int openedLevels() { return Player::getInstance()->gameInfo().level; }
};

TEST_F(SocialSignInTest, TwoDevicesOfOneAccountEndWithTheRecordThatIsFurthest) {
    const std::string tablet = freshDir("tablet");
    const std::string phone = freshDir("phone");

    // The tablet, 9 levels in, signs in first: the account's record is the tablet's.
    launchDevice("tablet", tablet);
    ASSERT_TRUE(atEntrance());
    setOpenedLevels(9);
    ASSERT_TRUE(logIn("Ayse", "ayse@example.org")) << server->log();
    EXPECT_EQ(openedLevels(), 9);
    const std::string accountId = Player::getInstance()->profileInfo().localFbId;
    EXPECT_FALSE(accountId.empty());

    // The phone, 12 levels in, signs in with the same account: 12 against 9, the phone's
    // record goes up and stays.
    launchDevice("phone", phone);
    ASSERT_TRUE(atEntrance());
    setOpenedLevels(12);
    ASSERT_TRUE(logIn("Ayse", "ayse@example.org")) << server->log();
    ASSERT_TRUE(pumpUntil([&] {
        return count(database(), "SELECT COUNT(*) FROM players WHERE game_info LIKE '%\"level\":12%'") == 1;
    }));
    EXPECT_EQ(openedLevels(), 12);
    EXPECT_EQ(Player::getInstance()->profileInfo().localFbId, accountId);

    // The tablet starts again still signed in: the splash signs in with the account and takes
    // the record that is ahead, 9 against 12.
    launchDevice("tablet", tablet);
    ASSERT_TRUE(sdk::SocialLogin::getInstance().isLoggedIn());
    ASSERT_TRUE(inTheMapMenu());
    EXPECT_TRUE(pumpUntil([] { return openedLevels() == 12; }));
    // One account, one player: the two devices' players did not both keep it.
    EXPECT_EQ(count(database(), "SELECT COUNT(*) FROM players WHERE social_id IS NOT NULL"), 1);
    EXPECT_EQ(count(database(), "SELECT COUNT(*) FROM identity_accounts"), 1);

    // The session file is the player's own.
    struct stat info {};
    ASSERT_EQ(stat((tablet + sdk::DesktopSocialLogin::kSessionFile).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SocialSignInTest, LogoutRevokesTheTokenAndACancelledSignInChangesNothing) {
    const std::string dir = freshDir("phone");
    launchDevice("phone", dir);
    ASSERT_TRUE(atEntrance());
    ASSERT_TRUE(logIn("Can", "can@example.org")) << server->log();
    const std::string token = sdk::SocialLogin::getInstance().getAccessToken();
    ASSERT_FALSE(token.empty());

    sdk::SocialLogin::getInstance().logout();
    EXPECT_FALSE(sdk::SocialLogin::getInstance().isLoggedIn());
    EXPECT_FALSE(std::filesystem::exists(dir + sdk::DesktopSocialLogin::kSessionFile));
    EXPECT_TRUE(pumpUntil([&] { return count(database(), "SELECT COUNT(*) FROM identity_tokens WHERE revoked = 1") == 1; }));

    // A sign-in cancelled on the page fails with a message and signs nobody in.
    launchDevice("phone", dir);
    ASSERT_TRUE(atEntrance());
    setenv("KELO_TEST_SIGNIN_CANCEL", "1", 1);
    FBHelper::getInstance()->login();
    const bool failed = pumpUntil([&] { return !host.messageBoxes.empty(); }, kSignInSeconds);
    unsetenv("KELO_TEST_SIGNIN_CANCEL");
    ASSERT_TRUE(failed);
    EXPECT_EQ(host.messageBoxes.back().title, FBHelper::kLoginFailedTitle);
    EXPECT_EQ(host.messageBoxes.back().text, "The sign-in was cancelled.");
    EXPECT_FALSE(sdk::SocialLogin::getInstance().isLoggedIn());
    EXPECT_NE(running<VoGameMenuScene>(), nullptr);
}


// Two players whose accounts are friends at the provider, each on a device of its own: the
// second's sign-in links the first, whose map then shows the friend; a life sent from one game
// waits in the other's inbox and is accepted there once, up to the maximum.
class FriendsSignInTest : public SocialSignInTest {
protected:
    void SetUp() override {
        SocialSignInTest::SetUp();
        if (IsSkipped()) return;
        server->stop();
        const auto account = [](const std::string& name, const std::string& other) {
            return nlohmann::json{{"email", name + "@example.org"},
                                  {"name", name},
                                  {"password", "player-password-1"},
                                  {"friends", {other + "@example.org"}}};
        };
        server->settings()["identity"]["test_accounts"] = {account("ada", "ben"), account("ben", "ada")};
        ASSERT_TRUE(restartServer());
    }
    // The friends list as the game's slot gives it, once it came.
    FriendsList friendsNow() {
        std::optional<FriendsList> list;
        FriendsSource::friends([&](const FriendsList& answer) { list = answer; });
        EXPECT_TRUE(pumpUntil([&] { return list.has_value(); }));
        return list.value_or(FriendsList{});
    }
    FriendsDone doneOf(const std::function<void(FriendsSource::Reply<FriendsDone>)>& call) {
        std::optional<FriendsDone> done;
        call([&](const FriendsDone& answer) { done = answer; });
        EXPECT_TRUE(pumpUntil([&] { return done.has_value(); }));
        return done.value_or(FriendsDone{});
    }
};

TEST_F(FriendsSignInTest, FriendsOnTwoDevicesSeeEachOtherAndALifeSentArrivesOnce) {
    const std::string bens = freshDir("ben");
    launchDevice("ben", bens);
    ASSERT_TRUE(atEntrance());
    ASSERT_TRUE(logIn("Ben", "ben@example.org")) << server->log();
    EXPECT_TRUE(friendsNow().friends.empty()) << "Ada does not play yet";

    launchDevice("ada", freshDir("ada"));
    ASSERT_TRUE(atEntrance());
    ASSERT_TRUE(logIn("Ada", "ada@example.org")) << server->log();
    const FriendsList adas = friendsNow();
    ASSERT_EQ(adas.friends.size(), 1u);
    EXPECT_EQ(adas.friends[0].name, "Ben");
    // The map the sign-in led to shows Ben on the first level, and the friends' button.
    ASSERT_TRUE(pumpUntil([] { return running<LevelMenuScene>() && running<LevelMenuScene>()->friendsButton; }));
    EXPECT_EQ(doneOf([&](auto reply) { FriendsSource::sendLife(adas.friends[0].userId, reply); }).done, true);
    EXPECT_EQ(doneOf([&](auto reply) { FriendsSource::sendLife(adas.friends[0].userId, reply); }).refusal, "ALREADY_SENT");
    std::optional<LeaderboardAnswer> board;
    FriendsSource::friendsBoard(LeaderboardSource::levelBoard(1, 1), [&](const LeaderboardAnswer& answer) { board = answer; });
    ASSERT_TRUE(pumpUntil([&] { return board.has_value(); }));
    EXPECT_EQ(board->status, LeaderboardAnswer::Status::OK);

    // Ben, back on his device, four lives of five: the life waits, and is taken once.
    launchDevice("ben", bens);
    ASSERT_TRUE(inTheMapMenu());
    ASSERT_TRUE(pumpUntil([] { return FriendsSource::signedIn(); }));
    Player::getInstance()->edit([](Player::Parts& parts) { parts.gameInfo.lives = 4; });
    std::optional<InboxList> inbox;
    FriendsSource::inbox([&](const InboxList& answer) { inbox = answer; });
    ASSERT_TRUE(pumpUntil([&] { return inbox.has_value(); }));
    ASSERT_EQ(inbox->items.size(), 1u);
    EXPECT_EQ(inbox->items[0].fromName, "Ada");
    const std::string gift = inbox->items[0].giftId;
    EXPECT_EQ(doneOf([&](auto reply) { FriendsSource::accept(gift, reply); }).lives, 5);
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, 5);
    EXPECT_FALSE(doneOf([&](auto reply) { FriendsSource::accept(gift, reply); }).done);
    EXPECT_EQ(Player::getInstance()->gameInfo().lives, 5);
}

}  // namespace
