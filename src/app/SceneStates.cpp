#include "app/SceneStates.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/SplashScreen.h"
#include "app/VoGameMenuScene.h"
#include "autoplay/Autoplay.h"
#include "backend/GSHelper.h"
#include "backend/SignInFlow.h"
#include "content/ContentStore.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/UserDefaults.h"
#include "level/LevelSession.h"
#include "game/HelloWorld.h"
#include "player/Player.h"
#include "services/FBHelper.h"
#include "ui/DailyChallengeView.h"
#include "ui/LeaderboardSource.h"
#include "ui/LeaderboardView.h"
#include "ui/LevelDetailsView.h"
#include "ui/BottomBar.h"
#include "ui/LevelMenuScene.h"
#include "ui/MessageView.h"
#include "ui/Navigation.h"
#include "watch/ReplayScene.h"

using namespace engine;

namespace {
constexpr float kFailurePageUp = 2.0f;
constexpr std::uint64_t kFirstSeedTried = 1;
constexpr int kSeedsTried = 64;

// The game scene's layer. FIXME: HelloWorld::createScene gives only the scene, so the layer is
// found by its type.
HelloWorld* gameOf(Scene* scene) {
    for (Node* child : scene ? scene->getChildren() : std::vector<Node*>()) {
        if (auto* game = dynamic_cast<HelloWorld*>(child)) return game;
    }
    return nullptr;
}

Scene* menuThen(const std::function<void(LevelMenuScene&)>& open) {
    LevelMenuScene* menu = nullptr;
    Scene* scene = LevelMenuScene::createScene(&menu);
    open(*menu);
    return scene;
}

// The record of the first of `tries` games from `seed` on that the greedy bot wins.
std::optional<level::AttemptRecord> botsWin(const GameLevel& level, std::uint64_t seed, int tries) {
    return autoplay::firstWin(level::Definition::fromLevel(level), seed, tries, autoplay::Options());
}

// The menu with the level's details open, then `then` done to them.
Scene* menuShowingDetails(GameLevel* level, const std::function<void(LevelDetailsView&)>& then) {
    return menuThen([level, &then](LevelMenuScene& menu) {
        // A first run's menu opens the first level's details by itself, toured: those are the
        // ones to show, not a second dialog over them.
        for (Node* child : menu.getChildren()) {
            auto* shown = dynamic_cast<LevelDetailsView*>(child);
            if (!shown || shown->level != level) continue;
            if (then) then(*shown);
            return;
        }
        const std::vector<GameLevel*> levels = ContentStore::levelsInOrder();
        for (size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] != level) continue;
            LevelDetailsView* details = menu.levelObjectClicked(static_cast<int>(i));
            if (details && then) then(*details);
        }
    });
}

// A named screen skips the splash, which signs the device in: this signs it in the same way and
// then runs `then` once, when the sign-in is done or cannot be (offline, refused, or no answer
// by the splash's own deadline). It lives on the screen it waits for.
class AfterSignIn : public Node, public SignInFlow::View {
public:
    static AfterSignIn* create(std::function<void()> then) {
        auto* waiter = new AfterSignIn(std::move(then));
        waiter->autorelease();
        return waiter;
    }
    ~AfterSignIn() override {
        if (flow_ && flow_->view() == this) flow_->setView(nullptr);
    }
    void start() {
        runAction(Sequence::create({DelayTime::create(SplashScreen::kLeaveDeadlineSeconds), CallFunc::create([this] {
                                        engine::log("scenes: no sign-in in time; going on as offline");
                                        finish();
                                    })}));
        flow_ = SignInFlow::create(*GSHelper::getInstance(), *Player::getInstance(), *FBHelper::getInstance());
        flow_->setView(this);
        flow_->start();
    }
    void signInReached(SignInFlow::Stage stage) override {
        using Stage = SignInFlow::Stage;
        if (stage == Stage::Offline || stage == Stage::Guest || stage == Stage::Social || stage == Stage::Refused) finish();
    }

private:
    explicit AfterSignIn(std::function<void()> then) : then_(std::move(then)) {}
    void finish() {
        if (!then_) return;
        if (flow_) flow_->setView(nullptr);
        stopAllActions();
        const std::function<void()> then = std::move(then_);
        then_ = nullptr;
        then();
    }
    std::function<void()> then_;
    std::shared_ptr<SignInFlow> flow_;
};

}  // namespace

namespace scenestates {

Scene* menuWithDetails(GameLevel* level) { return menuShowingDetails(level, nullptr); }

Scene* menuWithLeaderboard(GameLevel* level) {
    return menuShowingDetails(level, [](LevelDetailsView& details) {
        // The waiter is the details' child: it cannot outlive them, and must not hold them.
        LevelDetailsView* shown = &details;
        AfterSignIn* signIn = AfterSignIn::create([shown] {
            if (shown->getParent()) shown->showLeaderboard();
        });
        details.addChild(signIn);
        signIn->start();
    });
}

Scene* menuWithSampleLeaderboard(GameLevel* level) {
    static const char* const kNames[] = {"Ayşe", "Bora", "Cem", "Deniz", "Ece", "Fatih", "Gül", "Hakan", "Irmak", "Jale"};
    LeaderboardSource::install([](const std::string&, LeaderboardSource::Reply reply) {
        LeaderboardAnswer answer;
        answer.status = LeaderboardAnswer::Status::OK;
        answer.playerId = "me";
        for (int rank = 1; rank <= LeaderboardSource::kEntryCount; ++rank) {
            answer.rows.push_back({rank, "player-" + std::to_string(rank), std::string(kNames[(rank - 1) % 10]) +
                                   (rank > 10 ? " " + std::to_string(rank) : ""), 4200 - rank * 97});
        }
        answer.player = LeaderboardRow{57, "me", Player::getInstance()->profileInfo().displayName, 1310};
        reply(answer);
    });
    return menuShowingDetails(level, [](LevelDetailsView& details) { details.showLeaderboard(); });
}

namespace {
// The dialog opens with a life left, as the button needs.
DailyChallengeView* openDaily(LevelMenuScene& menu) {
    Player* player = Player::getInstance();
    if (player->gameInfo().lives < 1) player->edit([](Player::Parts& parts) { parts.gameInfo.lives = 1; });
    return menu.showDailyChallenge();
}
}  // namespace

Scene* menuWithDailyChallenge() {
    return menuThen([](LevelMenuScene& menu) { openDaily(menu); });
}

Scene* menuWithSampleDailyChallenge(GameLevel* level) {
    return menuThen([level](LevelMenuScene& menu) {
        if (DailyChallengeView* daily = openDaily(menu)) {
            scores::DailyChallenge sample;
            sample.day = "2026-12-31";
            sample.shortCode = LeaderboardSource::dailyBoard(sample.day);
            sample.map = level->mapId;
            sample.level = level->levelId;
            daily->showChallenge(sample);
        }
    });
}

Scene* replayOfTheBotsWin(GameLevel* level) {
    Scene* scene = ReplayScene::createScene(LeaderboardSource::levelBoard(level->mapId, level->levelId), "bot", "Ayşe");
    const std::optional<level::AttemptRecord> won = botsWin(*level, kFirstSeedTried, kSeedsTried);
    ReplayScene* replay = nullptr;
    for (Node* child : scene->getChildren()) replay = replay ? replay : dynamic_cast<ReplayScene*>(child);
    if (!won || !replay) return scene;
    scores::Replay sample;
    sample.map = level->mapId;
    sample.level = level->levelId;
    sample.rank = 1;
    sample.levelData = level->createJsonObject();
    sample.attempt = *won;
    replay->showReplay(sample);
    return scene;
}

Scene* menuWithCredits() {
    return menuThen([](LevelMenuScene& menu) { menu.bottomBarItemClicked(1); });
}

Scene* menuWithSettings() {
    return menuThen([](LevelMenuScene& menu) { menu.bottomBarItemClicked(BottomBar::kHomeSettingsTag); });
}

// A player who has played every life away: no first-run tour under the warning, and the menu
// built on the record with no lives, as the lives bar then shows them.
Scene* menuWithoutLives() {
    UserDefaults::getInstance().setBoolForKey(LevelMenuScene::kFirstPlayKey, false);
    Player::getInstance()->edit([](Player::Parts& parts) { parts.gameInfo.lives = 0; });
    return menuThen([](LevelMenuScene& menu) { menu.levelObjectClicked(0); });
}

Scene* entranceAfterFailedLogin() {
    Scene* scene = VoGameMenuScene::createScene(false);
    MessageView::showOn(scene, FBHelper::kLoginFailedTitle, "The sign-in was cancelled.");
    return scene;
}

Scene* levelFailed(GameLevel* level) {
    Scene* scene = navigation::createGameScene(level);
    if (HelloWorld* game = gameOf(scene)) game->runOutTheLimit();
    return scene;
}

Scene* levelWithLeaveQuestion(GameLevel* level) {
    Scene* scene = navigation::createGameScene(level);
    if (HelloWorld* game = gameOf(scene)) game->askToLeave();
    return scene;
}

Scene* levelFailedWithRefill(GameLevel* level) {
    Scene* scene = levelFailed(level);
    if (HelloWorld* game = gameOf(scene)) {
        game->runAction(Sequence::create({DelayTime::create(kFailurePageUp), CallFunc::create([game] {
                                              game->onLifeBarButton();
                                          })}));
    }
    return scene;
}

Scene* levelWon(GameLevel* level) {
    // A game the bot wins, played on the screen as it was: the last figure's turn, the closing
    // count-down and the success page follow in the frames after.
    const std::optional<level::AttemptRecord> won = botsWin(*level, kFirstSeedTried, kSeedsTried);
    if (!won) {
        engine::log("scenes: the bot won none of %d games of %d_%d", kSeedsTried, level->mapId, level->levelId);
        return navigation::createGameScene(level);
    }
    GameApp* app = GameApp::current();
    GameOptions options = app ? app->gameOptions() : GameOptions();
    const std::uint64_t seed = won->seed;
    options.seeds = [seed] { return seed; };
    Scene* scene = HelloWorld::createScene(level, 0, std::move(options));
    if (HelloWorld* game = gameOf(scene)) game->playInputs(*won);
    return scene;
}

bool playTheBotsWin(HelloWorld* game) {
    const level::LevelSession* attempt = game ? game->attempt() : nullptr;
    if (!attempt || !attempt->record().inputs.empty()) return false;
    const std::optional<level::AttemptRecord> won = botsWin(*game->level, attempt->record().seed, 1);
    if (!won) return false;
    game->playInputs(*won);
    return true;
}

bool playTheBotsWinOnScreen() { return playTheBotsWin(gameOf(Director::getInstance()->getRunningScene())); }

}  // namespace scenestates
