/*
 * Plays the splash, entrance, map and leaderboard screens against a scripted backend connection
 * and a scripted Facebook login. The fixture stores the backend settings and installs the
 * connection factory before it creates GSHelper, then keeps the newest connection. A test steps
 * the runtime until a request has gone out, answers or fails it through that connection, runs a
 * frame and checks which layer the running scene holds. Director, GSHelper, Player and
 * ContentStore are shared by the process, so tests that change them must leave them fit for the
 * next one.
 */
#include <gtest/gtest.h>

#include "app/FirstScene.h"
#include "app/LeaderboardFetch.h"
#include "app/SplashScreen.h"
#include "app/VoGameMenuScene.h"
#include "backend/GSHelper.h"
#include "content/ContentStore.h"
#include "content/ZoFileUtils.h"
#include "engine/FileUtils.h"
#include "engine/Settings.h"
#include "player/Player.h"
#include "sdk/backend/ScriptedConnection.h"
#include "sdk/social/SocialLogin.h"
#include "support/game/GameFixture.h"
#include "services/Localization.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelMenuScene.h"
#include "ui/Navigation.h"

namespace {
using namespace engine;
using sdk::backend::ScriptedConnection;

class SignInScenesTest : public GameFixture {
protected:
    // Installed while the fixture is constructed. A test that needs a Facebook player sets
    // loggedIn before it opens the scene.
    sdk::ScriptedSocialLogin& facebook = sdk::ScriptedSocialLogin::install();
    // Not owned. It points at the connection of the current GSHelper, so it must be fetched again
    // whenever GSHelper is reset.
    ScriptedConnection* service = nullptr;

    void SetUp() override {
        GameFixture::SetUp();
        Settings& settings = Settings::getInstance();
        settings.set("backend_api_key", "test-key");
        settings.set("backend_api_secret", "test-secret-of-some-length");
        settings.set("backend_url", "ws://backend.test:8787/ws");
        ScriptedConnection::install();
        // Comes after the settings and the factory: the reset drops any earlier helper, and the
        // new one then makes its connection from what was just installed.
        GSHelper::resetInstance();
        GSHelper::getInstance();
        service = ScriptedConnection::latest();
        host.connected = true;
    }
    void TearDown() override {
        // The helper goes before the connection factory is cleared, so the scripted connection is
        // no longer in use by then.
        GSHelper::resetInstance();
        sdk::backend::setConnectionFactory({});
        sdk::SocialLogin::setInstance(nullptr);
        GameFixture::TearDown();
    }

    // Looks only at the direct children of the running scene and returns the first of the type.
    // Null means that no scene runs or that another screen is showing, which is how the tests tell
    // screens apart.
    template <typename T>
    T* running() const {
        Scene* scene = Director::getInstance()->getRunningScene();
        if (!scene) return nullptr;
        for (Node* child : scene->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
        }
        return nullptr;
    }
    // The frame after the switch makes the splash the running scene before the test goes on.
    void showSplash() {
        Director::getInstance()->replaceScene(SplashScreen::createScene());
        runtime.frame();
    }
    // Answers the newest request of a type (and event key) as the service would.
    void answer(const std::string& type, const std::string& eventKey, nlohmann::json body) {
        // Taking the last match matters when a request is repeated, as with the second
        // getPlayerAllData. A failed assertion here leaves only this helper, so the test itself
        // carries on.
        const auto sent = service->sentOf(type, eventKey);
        ASSERT_FALSE(sent.empty()) << type << " " << eventKey;
        service->answer(sent.back(), std::move(body));
        runtime.frame();
    }
    // The frame between the two steps lets the device authentication request go out; without it
    // there would be nothing to answer. The userId given here is what the tests later expect as
    // the player's gsId.
    void signInDevice() {
        service->setAvailable(true);
        runtime.frame();
        answer(sdk::backend::kDeviceAuthenticationRequest, "", {{"userId", "user-1"}});
    }
};

TEST_F(SignInScenesTest, WithoutInternetTheSplashGoesToTheEntranceAfterTwoPlusTwoSeconds) {
    host.connected = false;
    showSplash();
    // The two steps bracket the four seconds: the splash must still show at about 3.9 s and be
    // gone by about 4.1 s.
    runtime.step(3.9);
    EXPECT_NE(running<SplashScreen>(), nullptr);
    runtime.step(0.2);
    ASSERT_NE(running<VoGameMenuScene>(), nullptr);
    EXPECT_FALSE(running<VoGameMenuScene>()->facebookLoggedIn);
    EXPECT_TRUE(service->sent.empty());
}

TEST_F(SignInScenesTest, ADeviceSignInLeadsAGuestToTheEntrance) {
    showSplash();
    runtime.step(2.1);
    signInDevice();
    EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "user-1");
    // An empty scriptData is enough: a player with no stored record must get through as well.
    answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
    runtime.frame();
    EXPECT_NE(running<VoGameMenuScene>(), nullptr);
}

TEST_F(SignInScenesTest, AFacebookPlayerGoesStraightToTheMapAfterTwoMerges) {
    facebook.loggedIn = true;
    showSplash();
    runtime.step(2.1);
    signInDevice();
    answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
    // The order is device sign-in, player data, Facebook connect, player data again. The count of
    // 2 is checked before the last answer, so that answer surely goes to the second request and
    // not to the first one again.
    answer(sdk::backend::kFacebookConnectRequest, "", nlohmann::json::object());
    EXPECT_EQ(service->sentOf(".LogEventRequest", "getPlayerAllData").size(), 2u);
    answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
    runtime.frame();
    EXPECT_NE(running<LevelMenuScene>(), nullptr);
}

TEST_F(SignInScenesTest, DeviceSignInThatKeepsFailingLeadsOnAsOffline) {
    showSplash();
    runtime.step(2.1);
    service->setAvailable(true);
    runtime.frame();
    // Each failure must bring exactly one new request while the splash stays: one request before
    // the first failure, two before the second, and so on up to the limit.
    for (int attempt = 0; attempt < SplashScreen::kMaxDeviceAuthFailures; ++attempt) {
        EXPECT_NE(running<SplashScreen>(), nullptr);
        const auto sent = service->sentOf(sdk::backend::kDeviceAuthenticationRequest);
        ASSERT_EQ(sent.size(), static_cast<size_t>(attempt + 1));
        service->fail(sent.back(), {{"DETAILS", "UNRECOGNISED"}});
        runtime.frame();
    }
    runtime.frame();
    EXPECT_NE(running<VoGameMenuScene>(), nullptr);
}

// The splash must never wait for ever: whatever stalls the sign-in, the entrance shows by the
// deadline, and a backend that comes later signs the player in where they are.
TEST_F(SignInScenesTest, AStalledSignInLeadsOnAsOfflineAndFinishesInTheBackground) {
    const struct {
        const char* name;
        bool dropsAfterDeviceSignIn;  // otherwise the backend never becomes available
    } cases[] = {
        {"the backend never becomes available", false},
        {"the connection drops between the device sign-in and the player data", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The player outlives the round, so without this the second case could pass its final gsId
        // check with the "user-1" left by the first.
        Player::getInstance()->edit([](Player::Parts& parts) { parts.profileInfo.gsId.clear(); });
        showSplash();
        runtime.step(2.1);
        if (c.dropsAfterDeviceSignIn) {
            signInDevice();
            ASSERT_EQ(service->sentOf(".LogEventRequest", "getPlayerAllData").size(), 1u);
            // The player data request is out but unanswered at this point, so the splash waits for
            // a reply that does not come.
            service->setAvailable(false);
            runtime.frame();
        }
        // The splash has already run 2.1 s and a few single frames, so this stops about 0.2 s
        // short of the deadline; the next 0.3 s crosses it.
        runtime.step(SplashScreen::kLeaveDeadlineSeconds - 2.3);
        EXPECT_NE(running<SplashScreen>(), nullptr) << "still within the deadline";
        runtime.step(0.3);
        ASSERT_NE(running<VoGameMenuScene>(), nullptr);
        EXPECT_FALSE(running<VoGameMenuScene>()->facebookLoggedIn);

        // Moves the player on to the map, so that a late sign-in has a screen it could wrongly
        // replace.
        Director::getInstance()->pushScene(LevelMenuScene::createScene());
        runtime.frame();
        // The count differs by case, 0 when the backend was never available and 1 when it dropped,
        // so the check below compares against it plus one.
        const size_t playerData = service->sentOf(".LogEventRequest", "getPlayerAllData").size();
        signInDevice();
        answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
        runtime.step(1.0);
        EXPECT_NE(running<LevelMenuScene>(), nullptr) << "the player stays where they are";
        EXPECT_EQ(service->sentOf(".LogEventRequest", "getPlayerAllData").size(), playerData + 1);
        EXPECT_EQ(Player::getInstance()->profileInfo().gsId, "user-1");
        EXPECT_FALSE(service->sentOf(".LogEventRequest", "updatePlayerAllData").empty()) << "the record went up";

        // A fresh connection for the next case, as after a new launch.
        while (Director::getInstance()->getSceneStackSize() > 1) {
            Director::getInstance()->popScene();
            runtime.frame();
        }
        // The new helper makes a new connection, so the pointer is fetched again; the old one
        // belongs to the helper just reset.
        GSHelper::resetInstance();
        GSHelper::getInstance();
        service = ScriptedConnection::latest();
    }
}

// The named leaderboard skips the splash: it signs the device in itself before it asks, so a
// running backend's rows show; without internet it says to connect at once.
TEST_F(SignInScenesTest, TheNamedLeaderboardSignsInFirstAndShowsTheBackendsRows) {
    // Connects the leaderboard to the real fetch code, which sends its request through the
    // scripted connection. It is uninstalled at the end so later tests do not inherit it.
    LeaderboardSource::install([](const std::string& code, LeaderboardSource::Reply reply) {
        leaderboardfetch::fetch(code, std::move(reply));
    });
    Director::getInstance()->replaceScene(createSceneNamed("leaderboard:2_3"));
    runtime.step(0.5);
    LevelMenuScene* menu = running<LevelMenuScene>();
    ASSERT_NE(menu, nullptr);
    // Searches the menu's own children, since the board is opened on the map layer and running()
    // looks only one level below the scene.
    const auto boardOn = [](const Node* parent) -> LeaderboardView* {
        for (Node* child : parent->getChildren()) {
            if (auto* board = dynamic_cast<LeaderboardView*>(child)) return board;
        }
        return nullptr;
    };
    EXPECT_EQ(boardOn(menu), nullptr) << "asked before the sign-in";
    signInDevice();
    // The leaderboard request is expected only after the player data has been answered, so these
    // replies cannot be swapped.
    answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
    const std::string code = LeaderboardSource::levelBoard(2, 3);
    answer(sdk::backend::kLeaderboardDataRequest, "",
           {{"leaderboardShortCode", code},
            {"data", {{{"rank", 1}, {"userId", "user-2"}, {"userName", "Ayşe"}, {"score", 900}}}}});
    runtime.step(0.7);
    LeaderboardView* board = boardOn(menu);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->answered);
    ASSERT_FALSE(board->rowLabels.empty());
    EXPECT_EQ(board->rowLabels[1]->getString(), "Ayşe");
    EXPECT_NE(board->statusLabel->getString(), Localization::getInstance()->localize("LEADERBOARD_OFFLINE"));

    // Nothing is answered in this part, so the board can appear only if the scene skips the
    // sign-in when there is no internet.
    host.connected = false;
    Director::getInstance()->replaceScene(createSceneNamed("leaderboard:2_3"));
    runtime.step(0.7);
    board = boardOn(running<LevelMenuScene>());
    ASSERT_NE(board, nullptr) << "offline, the board says so at once";
    EXPECT_EQ(board->statusLabel->getString(), Localization::getInstance()->localize("LEADERBOARD_OFFLINE"));
    LeaderboardSource::install({});
}

TEST_F(SignInScenesTest, AReconnectDuringALevelSignsInAgainButStaysInTheLevel) {
    showSplash();
    runtime.step(2.1);
    signInDevice();
    answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
    level = makeLevel("MOVE", 20, "[]");
    open(level.get());
    // One frame without the backend makes the next signInDevice() a reconnect, which has to send a
    // new device authentication request.
    service->setAvailable(false);
    runtime.frame();
    signInDevice();
    answer(".LogEventRequest", "getPlayerAllData", {{"scriptData", nlohmann::json::object()}});
    runtime.step(1.0);
    EXPECT_NE(running<HelloWorld>(), nullptr);
    // One request from the splash and one from the reconnect. The level still running shows that
    // the second sign-in did not change scenes.
    EXPECT_EQ(service->sentOf(".LogEventRequest", "getPlayerAllData").size(), 2u);
}

TEST_F(SignInScenesTest, PlayPushesTheMapForGuestsAndReplacesTheEntranceWhenSignedIn) {
    for (const bool signedIn : {false, true}) {
        Director::getInstance()->replaceScene(VoGameMenuScene::createScene(signedIn));
        runtime.step(0.1);
        const size_t depth = Director::getInstance()->getSceneStackSize();
        const Size V = Director::getInstance()->getVisibleSize();
        // PLAY is hit by its place on the entrance, three quarters across and a fifth up, so
        // moving the button means changing this point.
        runtime.tap({V.width * 0.75f, V.height * 0.2f});
        runtime.step(0.1);
        ASSERT_NE(running<LevelMenuScene>(), nullptr);
        // For a guest the entrance stays underneath and the stack grows by one; for a signed-in
        // player the map takes its place and the depth is unchanged.
        EXPECT_EQ(Director::getInstance()->getSceneStackSize(), signedIn ? depth : depth + 1);
        EXPECT_EQ(analytics.events.back().action, signedIn ? "FB_USER_ENTER_GAME" : "GUEST_LOGIN");
        // replaceScene swaps only the top scene, so the guest round's leftover entrance is popped
        // before the next round measures its depth.
        while (Director::getInstance()->getSceneStackSize() > 1) {
            Director::getInstance()->popScene();
            runtime.frame();
        }
    }
}

// Entrance, PLAY (the map is pushed over it), the menu bar's door back to the entrance, again
// and again: the scene stack must not grow by a scene each round.
TEST_F(SignInScenesTest, RoundTripsBetweenTheEntranceAndTheMapKeepTheSceneStackBounded) {
    // The map's way back builds the entrance through this factory, so it must be set before the
    // menu bar is used; it is cleared again at the end.
    navigation::setEntranceFactory(&VoGameMenuScene::createScene);
    Director::getInstance()->replaceScene(VoGameMenuScene::createScene(false));
    runtime.step(0.1);
    const Size V = Director::getInstance()->getVisibleSize();
    for (int round = 0; round < 5; ++round) {
        ASSERT_NE(running<VoGameMenuScene>(), nullptr) << round;
        runtime.tap({V.width * 0.75f, V.height * 0.2f});
        runtime.step(0.1);
        LevelMenuScene* menu = running<LevelMenuScene>();
        ASSERT_NE(menu, nullptr) << round;
        // At most the entrance with the map over it. A leak of one scene a round would already
        // show in the second round.
        EXPECT_LE(Director::getInstance()->getSceneStackSize(), 2u) << round;
        menu->bottomBarItemClicked(3);
        runtime.step(0.7);  // the flip
        EXPECT_EQ(Director::getInstance()->getSceneStackSize(), 1u) << round;
    }
    navigation::setEntranceFactory(nullptr);
}

TEST_F(SignInScenesTest, LogoutRebuildsTheEntranceLoggedOut) {
    facebook.loggedIn = true;
    Director::getInstance()->replaceScene(VoGameMenuScene::createScene(true));
    runtime.step(0.1);
    const Size V = Director::getInstance()->getVisibleSize();
    // The logout button sits a quarter across at the same height as PLAY.
    runtime.tap({V.width * 0.25f, V.height * 0.2f});
    runtime.step(0.7);
    ASSERT_NE(running<VoGameMenuScene>(), nullptr);
    EXPECT_FALSE(running<VoGameMenuScene>()->facebookLoggedIn);
    EXPECT_EQ(facebook.logouts, 1);
    EXPECT_EQ(analytics.events.back().action, "FB_LOGOUT");
}

TEST_F(SignInScenesTest, TheContentResponseReplacesTheCacheWhole) {
    // As after the splash: the session runs and the device is signed in.
    GSHelper::getInstance()->initialiseConnection(nullptr, nullptr);
    GSHelper::getInstance()->setIsAuth(true);
    // Opening the entrance is what sends checkGameMapVersion, so the connection and sign-in state
    // have to be ready before this.
    Director::getInstance()->replaceScene(VoGameMenuScene::createScene(false));
    runtime.frame();
    nlohmann::json maps = nlohmann::json::array();
    // Takes the first three maps of the current content as the reply; the assertion below stops
    // the test if there are fewer.
    for (const GameMap* map : ContentStore::current().getMaps()) {
        if (maps.size() < 3) maps.push_back(map->createJsonObject());
    }
    ASSERT_EQ(maps.size(), 3u);
    answer(".LogEventRequest", "checkGameMapVersion", {{"scriptData", {{"mapList", maps}}}});
    // Exactly three in both the cache file and the loaded content shows that the old maps were
    // replaced and not merged with the new ones.
    EXPECT_EQ(ZoFileUtils::readMapFromFile().size(), 3u);
    EXPECT_EQ(ContentStore::current().size(), 3u);

    // A list with nothing playable in it leaves the content as it was.
    for (const nlohmann::json& nothingToPlay : {nlohmann::json::array(), nlohmann::json::array({{{"mapId", "x"}}})}) {
        // A new entrance asks again, and answer() picks that newest request.
        Director::getInstance()->replaceScene(VoGameMenuScene::createScene(false));
        runtime.frame();
        answer(".LogEventRequest", "checkGameMapVersion", {{"scriptData", {{"mapList", nothingToPlay}}}});
        EXPECT_EQ(ZoFileUtils::readMapFromFile().size(), 3u) << nothingToPlay;
        EXPECT_EQ(ContentStore::current().size(), 3u) << nothingToPlay;
    }
    // The three-map cache would otherwise be left for later tests, so the file is deleted before
    // the content is reloaded.
    std::remove((FileUtils::getInstance().getWritablePath() + ZoFileUtils::kMapCacheName).c_str());
    ContentStore::reload();
}

}  // namespace
