// Every text of both language files, laid out in the box the game shows it in, fits: no word is
// wider than its box and no text taller (a label shrinks its text until it fits). Texts shown in
// turn in one box (tips, tutorial lines, descriptions, end texts) are each put into that box.
// The narrowest screen is used, as boxes only grow on others.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/SplashScreen.h"
#include "app/VoGameMenuScene.h"
#include "content/Descriptions.h"
#include "content/ContentStore.h"
#include "content/GameMission.h"
#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "game/HelloWorld.h"
#include "game/TutorialTextBox.h"
#include "sdk/social/SocialLogin.h"
#include "app/SceneStates.h"
#include "ui/BottomBar.h"
#include "ui/ContinueObject.h"
#include "ui/CreditsView.h"
#include "ui/SettingsView.h"
#include "ui/EndGameView.h"
#include "ui/FriendsSource.h"
#include "ui/FriendsView.h"
#include "ui/DailyChallengeView.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelDetailsView.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/LevelMenuTestSupport.h"
#include "ui/WarningView.h"
#include "watch/ReplayScene.h"
#include "widgets/ScreenSpace.h"
#include "widgets/WidgetBuilder.h"

namespace {
using namespace engine;

// Texts that are never shown in a label: the reminders go to the system, the review prompt's
// title to the store's own dialog.
const std::set<std::string> kNotInLabels = {"NOTIFICATION_COMEBACK", "NOTIFICATION_LIFE", "RATE_US_TITLE"};

class TextFitTest : public menutest::LevelMenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LevelMenuFixture::SetUp();
        // As on the desktop: the entrance shows LOGIN and LOGOUT, whose texts must fit too.
        sdk::ScriptedSocialLogin::install();
        Device::setCurrentLanguage(Device::languageFromCode(GetParam()));
        Localization::resetInstance();
    }
    void TearDown() override {
        sdk::SocialLogin::setInstance(nullptr);
        Device::setCurrentLanguage(LanguageType::ENGLISH);
        Localization::resetInstance();
        LevelMenuFixture::TearDown();
    }

    // Lays `text` out in `label` and expects it to fit.
    void expectFits(Label* label, const std::string& text, const std::string& where) {
        ASSERT_NE(label, nullptr) << where;
        label->setString(text);
        recordAndCheck(label, where);
    }
    // Every label now on the running screen fits.
    void expectScreenFits(const std::string& where) {
        runtime.frame();
        checkLabelsBelow(Director::getInstance()->getRunningScene(), where);
    }
    void checkLabelsBelow(const Node* node, const std::string& where) {
        for (Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<Label*>(child)) recordAndCheck(label, where);
            checkLabelsBelow(child, where);
        }
    }
    void recordAndCheck(Label* label, const std::string& where) {
        shown_.insert(label->getString());
        EXPECT_FALSE(label->overflows()) << where << ": \"" << label->getString() << "\" does not fit "
                                         << label->getMaxLineWidth() << " x " << label->getMaxHeight() << " (drawn at "
                                         << label->getDrawnFontSize() << ")";
    }
    // The friends' texts: a guest's invitation on the board, the switch, the map's button, and
    // every line of the friends' dialog, with the longest names and counts.
    void expectFriendsFit() {
        const std::string name = "Ayşe Yılmaz-Öztürk";
        bool social = false;
        FriendsList list;
        list.known = true;
        list.inboxCount = 99999;
        list.friends = {{"f", name, 1, 1}};
        InboxList inbox;
        inbox.known = true;
        inbox.count = 99999;
        inbox.items = {{"g1", false, "f", name}, {"g2", true, "f", name}};
        FriendsSource::Backend backend;
        backend.signedIn = [&social] { return social; };
        backend.friends = [&](FriendsSource::Reply<FriendsList> reply) { reply(list); };
        backend.inbox = [&](FriendsSource::Reply<InboxList> reply) { reply(inbox); };
        backend.friendsBoard = [](const std::string&, LeaderboardSource::Reply) {};
        FriendsSource::install(backend);
        for (const bool signedIn : {false, true}) {
            social = signedIn;
            menu->levelObjectClicked(0);
            firstChildOf<LevelDetailsView>(menu)->showLeaderboard();
            expectScreenFits(signedIn ? "leaderboard with the friends' switch" : "leaderboard of a guest");
            firstChildOf<LeaderboardView>(menu)->removeFromParent(false);
            firstChildOf<LevelDetailsView>(menu)->removeFromParent(false);
        }
        menu->showFriendsOnMap(list);
        expectScreenFits("the map with friends");
        FriendsView* view = menu->showFriends();
        expectScreenFits("friends' dialog");
        for (const char* key : {"FRIENDS_ASKED", "FRIENDS_SENT", "FRIENDS_ACCEPTED", "FRIENDS_HIDDEN", "FRIENDS_SHOWN",
                                "FRIENDS_FULL", "FRIENDS_ALREADY_SENT", "FRIENDS_ALREADY_ASKED", "FRIENDS_OFFLINE",
                                "FRIENDS_ERROR"})
            expectFits(view->statusLabel, text(key), "friends' line");
        expectFits(view->hideButton->titleLabel, text("FRIENDS_SHOW"), "friends' hide button");
        expectFits(view->inboxLabels[0], text("FRIENDS_INBOX_EMPTY"), "friends' heading");
        expectFits(view->friendLabels[0], text("FRIENDS_NONE"), "friends' heading");
        view->removeFromParent(false);
        FriendsSource::install({});
    }
    Scene* show(Scene* scene) {
        Director::getInstance()->replaceScene(scene);
        runtime.frame();
        return scene;
    }
    HelloWorld* playLevel(int mapId, int levelId) {
        Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.lives = 5; });
        level = makeLevel("TIME", 30, R"([{"missionCount":20,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"},
            {"missionCount":2,"missionObject":"STICK","missionType":"COLLECT_SHAPE"},
            {"missionCount":4,"missionObject":"SNAKE","missionType":"COLLECT_SHAPE"}])",
                          mapId, levelId);
        return open(level.get());
    }

    // Whether the key's text (a format: its parts around the argument) is among those laid out.
    bool wasShown(const std::string& value) const {
        const size_t hole = value.find("%s");
        for (const std::string& seen : shown_) {
            if (hole == std::string::npos ? seen.find(value) != std::string::npos
                                          : seen.find(value.substr(0, hole)) != std::string::npos &&
                                                seen.find(value.substr(hole + 2)) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::set<std::string> shown_;
};

TEST_P(TextFitTest, EveryTextFitsTheBoxItIsShownIn) {
    const std::vector<GameLevel*> levels = ContentStore::levelsInOrder();
    ASSERT_FALSE(levels.empty());

    // The first screens.
    Scene* splash = show(SplashScreen::createScene());
    Label* tip = firstChildOf<Label>(splash->getChildren().front());
    for (int k = 0; k <= 14; ++k) expectFits(tip, text("TIP_" + std::to_string(k)), "splash tip");
    for (const bool loggedIn : {false, true}) {
        show(VoGameMenuScene::createScene(loggedIn));
        expectScreenFits("entrance");
    }

    // The home screen and its dialogs.
    resetPlayer(static_cast<int>(levels.size()));
    Player::getInstance()->edit([&](Player::Parts& parts) { parts.gameInfo.lives = 2; });
    showMenu();
    menu->bottomBar->toggleButtons();
    expectScreenFits("home screen");
    for (size_t i = 0; i < levels.size(); ++i) {
        menu->levelObjectClicked(static_cast<int>(i));
        LevelDetailsView* details = firstChildOf<LevelDetailsView>(menu);
        ASSERT_NE(details, nullptr) << i;
        expectScreenFits("details of " + levelLabel(levels[i]->mapId, levels[i]->levelId));
        expectFits(details->descriptionLabel, descriptions::ofLimit(*levels[i]), "limit description");
        for (const auto& mission : levels[i]->missionList) {
            expectFits(details->descriptionLabel, descriptions::ofMission(*mission), "mission description");
        }
        if (i == 0) {
            // Any mission the content may bring, with the longest count, and any limit.
            for (const std::string& object : convertenum::gameMissionObjectVector()) {
                expectFits(details->descriptionLabel, descriptions::ofMission(GameMission("COLLECT_OBJECT", object, 999)),
                           "mission description");
            }
            for (const std::string& type : {std::string("TIME"), std::string("MOVE")}) {
                expectFits(details->descriptionLabel, Localization::getInstance()->localize("Count_desc", "999 " + text("LD_" + type)),
                           "limit description");
            }
            // The first level's tour, each thing it says to tap.
            details->startTour();
            for (const char* key : {"TOUR_MISSIONS", "TOUR_LIMIT_TIME", "TOUR_LIMIT_MOVE", "TOUR_PLAY"}) {
                expectFits(details->tourLabel, text(key), "tour line");
            }
        }
        details->removeFromParent(false);
    }
    // The leaderboard over the first level's details: each line it may show in its one box.
    menu->levelObjectClicked(0);
    LeaderboardView* board = firstChildOf<LevelDetailsView>(menu)->showLeaderboard();
    expectScreenFits("leaderboard");
    for (const char* key : {"LEADERBOARD_OFFLINE", "LEADERBOARD_ERROR", "LEADERBOARD_EMPTY"}) {
        expectFits(board->statusLabel, text(key), "leaderboard line");
    }
    board->removeFromParent(false);
    firstChildOf<LevelDetailsView>(menu)->removeFromParent(false);
    expectFriendsFit();
    // The daily challenge with a day of every level's name, and each line it may show.
    DailyChallengeView* daily = menu->showDailyChallenge();
    ASSERT_NE(daily, nullptr);
    expectScreenFits("daily challenge, offline");
    scores::DailyChallenge day;
    day.day = "2026-12-31";
    day.shortCode = LeaderboardSource::dailyBoard(day.day);
    day.map = levels.front()->mapId;
    day.level = levels.front()->levelId;
    daily->showChallenge(day);
    expectScreenFits("daily challenge");
    for (const char* key : {"DAILY_RANKED", "DAILY_PRACTICE", "DAILY_OFFLINE", "DAILY_UNKNOWN_LEVEL"}) {
        expectFits(daily->statusLabel, text(key), "daily challenge line");
    }
    daily->showDayBoard();
    expectScreenFits("the day's board");
    firstChildOf<LeaderboardView>(menu)->removeFromParent(false);
    daily->removeFromParent(false);
    menu->bottomBarItemClicked(1);
    expectScreenFits("credits");
    firstChildOf<CreditsView>(menu)->removeFromParent(false);
    // The settings, each value a row may show.
    SettingsView* settingsView = SettingsView::showOn(menu);
    expectScreenFits("settings");
    for (KeloButton* value : settingsView->valueButtons) {
        for (const std::string& shown : {text("SETTING_ON"), text("SETTING_OFF"), std::string("100%")}) {
            expectFits(value->titleLabel, shown, "settings value");
        }
    }
    settingsView->removeFromParent(false);
    for (const WarningType type : {NO_LIFE, NO_SALT}) {
        WarningView::showOn(menu, type);
        expectScreenFits("warning");
        firstChildOf<WarningView>(menu)->removeFromParent(false);
    }
    LifeFillView* refill = WidgetBuilder<LifeFillView>::create()
                               .setBounds({0.5f, 0.5f}, screenspace::centreIn(menu), {SD_designSize.width * 0.8f, SD_designSize.width})
                               .addToParent(menu);
    refill->initOptions();
    expectScreenFits("lives refill");

    // The lesson's speech box, every line.
    level = makeLevel("TIME", 30, R"([{"missionCount":60,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"}])", 1, 1);
    open(level.get());
    expectScreenFits("tutorial");
    for (int k = 0; k <= 14; ++k) {
        expectFits(game->tutorialTextBox->textLabel, text("TUT_" + std::to_string(k)), "tutorial line");
    }
    game->askToLeave();
    expectScreenFits("the question before leaving");

    // The failure page with its first-fail tour, every step.
    UserDefaults::getInstance().setBoolForKey(EndGameView::kFirstFailKey, true);
    playLevel(2, 6)->runOutTheLimit();
    runtime.step(2.5, 0.05);
    ASSERT_NE(game->endGameView, nullptr);
    expectScreenFits("failure page");
    for (int k = 0; k <= 4; ++k) {
        expectFits(game->endGameView->tutorialLabel, text("TUT_" + std::to_string(k) + "_F"), "first-fail tour");
    }
    game->endGameView->showFailTutorial(5);
    expectScreenFits("failure page after the tour");
    // The offers' captions on a level of moves, as on one of seconds.
    for (ContinueObject* offer : childrenOf<ContinueObject>(game->endGameView)) {
        for (const int moves : {1, 999}) expectFits(firstChildOf<Label>(offer), ContinueObject::caption(moves, false), "offer");
    }

    // The success page, with the end text of every level.
    playLevel(2, 3);
    ASSERT_TRUE(winOnScreen());
    runtime.step(10, 0.05);
    ASSERT_NE(game->endGameView, nullptr);
    expectScreenFits("success page");
    Label* endText = firstChildOf<Label>(game->endGameView);
    for (const GameLevel* shown : levels) {
        const std::string name = text(levelLabel(shown->mapId, shown->levelId));
        expectFits(endText, Localization::getInstance()->localize("END_GAME", name), "end text");
    }
    // The replay screen, and every line it may show.
    Director::getInstance()->replaceScene(scenestates::replayOfTheBotsWin(levels[1]));
    runtime.frame();
    ReplayScene* replay = firstChildOf<ReplayScene>(Director::getInstance()->getRunningScene());
    ASSERT_NE(replay, nullptr);
    expectScreenFits("replay");
    for (const char* key : {"REPLAY_LOADING", "REPLAY_FAILED"}) expectFits(replay->statusLabel, text(key), "replay line");
    expectFits(replay->statusLabel, Localization::getInstance()->localize("REPLAY_END", "99999"), "replay line");
    expectFits(replay->titleLabel, Localization::getInstance()->localize("REPLAY_TITLE", "Ayşe Yılmaz-Öztürk") + " #20", "replay title");
    expectFits(replay->playButton->titleLabel, text("REPLAY_PLAY"), "replay button");
    playLevel(2, 3);
    ASSERT_TRUE(winOnScreen());
    runtime.step(10, 0.05);
    // Every line the page may say about the result's ranking.
    for (const char* key : {"NOT_RANKED_OFFLINE", "NOT_RANKED_RELAXED", "NOT_RANKED_EXPIRED", "NOT_RANKED_PRACTICE", "NOT_RANKED",
                            "NOT_RANKED_REFUSED", "RESULT_HELD"}) {
        expectFits(game->endGameView->resultLine, text(key), "result line");
    }
    expectFits(game->endGameView->resultLine, Localization::getInstance()->localize("RANKED_PLACE", "20"), "result line");

    // Every text of the language file was among those laid out.
    const auto file = FileUtils::readFile(std::string(KELO_ASSET_DIR) + "/" + Localization::languageFileName());
    ASSERT_TRUE(file);
    const nlohmann::json table = nlohmann::json::parse(*file);
    for (const auto& [key, value] : table.items()) {
        if (kNotInLabels.count(key) || !value.is_string()) continue;
        EXPECT_TRUE(wasShown(value.get<std::string>())) << key << " was never laid out";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest, ::testing::Values("en", "tr"));

}  // namespace
