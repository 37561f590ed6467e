#include "ui/LevelMenuScene.h"
#include "ui/DailyChallengeView.h"
#include "services/Localization.h"

#include <algorithm>
#include <cmath>

#include "content/ContentStore.h"
#include "engine/Director.h"
#include "engine/UserDefaults.h"
#include "player/Player.h"
#include "sdk/analytics/Analytics.h"
#include "services/FBHelper.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "ui/CreditsView.h"
#include "ui/SettingsView.h"
#include "ui/DailyChallengeView.h"
#include "ui/FriendMarkers.h"
#include "ui/FriendsSource.h"
#include "ui/FriendsView.h"
#include "ui/GemBar.h"
#include "ui/LevelBox.h"
#include "ui/LevelDetailsView.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/Navigation.h"
#include "ui/WarningView.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// A quarter of the screen's height wide, three times as wide as high; but on a screen taller than
// 16:9 two such bars would overlap, and the gems bar, drawn later, would take the touches meant
// for the lives bar's plus. Each then gets 0.45 of the width.
Size counterBarSize(const Size& V) {
    const float width = std::min(0.25f * V.height, 0.45f * V.width);
    return {width, width / 3};
}
// The counter bars' and the daily button's centres, in screen heights.
constexpr float kCounterBarsY = 0.94f;
constexpr float kDailyButtonBottom = 0.12f;
// The grid's margin above its first row and below its last, in grid widths.
constexpr float kGridMargin = 0.02f;
}  // namespace

Scene* LevelMenuScene::createScene(LevelMenuScene** menu) {
    sdk::Analytics::getInstance().logScreen("HOME_SCREEN");
    Scene* scene = Scene::create();
    LevelMenuScene* layer = LevelMenuScene::create();
    scene->addChild(layer);
    if (menu) *menu = layer;
    return scene;
}

LevelMenuScene* LevelMenuScene::create() {
    auto* layer = new LevelMenuScene();
    layer->autorelease();
    layer->build();
    return layer;
}

void LevelMenuScene::onEnter() {
    Layer::onEnter();
    SoundPlayer::getInstance()->playMusic(SoundNames::MAP_MUSIC);
}

void LevelMenuScene::onExit() {
    SoundPlayer::getInstance()->stopMusic(SoundNames::MAP_MUSIC);
    Layer::onExit();
}

LevelMenuScene::~LevelMenuScene() {
    if (self_) *self_ = nullptr;
}

void LevelMenuScene::build() {
    addBackground();
    addLevelGrid();
    addBars();
    askForFriends();
    openDetailsOnFirstRun();
}

void LevelMenuScene::askForFriends() {
    self_ = std::make_shared<LevelMenuScene*>(this);
    const std::weak_ptr<LevelMenuScene*> alive = self_;
    FriendsSource::friends([alive](const FriendsList& list) {
        const auto menu = alive.lock();
        if (menu && *menu) (*menu)->showFriendsOnMap(list);
    });
}

void LevelMenuScene::showFriendsOnMap(const FriendsList& list) {
    friendmarkers::place(levelBoxes, list);
    if (!FriendsSource::signedIn()) return;
    const std::string title = Localization::getInstance()->localize("FRIENDS_BUTTON", std::to_string(list.inboxCount));
    if (friendsButton) {
        if (friendsButton->titleLabel) friendsButton->titleLabel->setString(title);
        return;
    }
    // Across from the daily challenge, in the lower left corner.
    const Size V = Director::getInstance()->getVisibleSize();
    const Size bar = dailyButton->getContentSize();
    friendsButton = WidgetBuilder<KeloButton>::create().getObject();
    friendsButton->setBounds("buttonBg.png", {V.width - dailyButton->getPositionX(), dailyButton->getPositionY()},
                             {bar.width * dailyButton->getScaleX(), bar.height * dailyButton->getScaleY()});
    friendsButton->initOptions([this](KeloButton&) { showFriends(); }, true, title);
    addChild(friendsButton);
}

FriendsView* LevelMenuScene::showFriends() {
    FriendsView* view = popUpCentred<FriendsView>();
    view->initOptions();
    // The dialog is the menu's child: the menu outlives it.
    view->onInboxChanged = [this] { askForFriends(); };
    return view;
}

void LevelMenuScene::addBackground() {
    const Size finalSize = SD_finalDesignSize;
    Sprite* background = Sprite::create("mapBg.png");
    if (!background) return;
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(finalSize.width / 2, finalSize.height / 2);
    const Size own = background->getContentSize();
    if (own.width > 0 && own.height > 0) background->setScale(std::max(finalSize.width / own.width, finalSize.height / own.height));
    addChild(background, -1);
}

float LevelMenuScene::initialScrollPercent(int openedLevels, int levelCount) {
    if (openedLevels <= 9 || levelCount <= 0) return 0;
    const float percent = (static_cast<float>(openedLevels) / 3.0f) * 100.0f / (static_cast<float>(levelCount) / 3.0f);
    return std::min(100.0f, percent);
}

void LevelMenuScene::addLevelGrid() {
    const Size V = Director::getInstance()->getVisibleSize();
    // The grid keeps to the portrait column: on a landscape window three boxes across the whole
    // width would each be a third of it, and hardly a row would show.
    const Rect column = screenspace::contentColumn();
    // Between the bars and buttons that stay over it (the counters above; the daily button and
    // the menu bar's toggle below), so no box it shows is ever under one of them.
    const Size bar = counterBarSize(V);
    const float bottom = kDailyButtonBottom * V.height + bar.height + 5;
    const float top = kCounterBarsY * V.height - bar.height * 0.5f - 5;
    scrollView = ScrollView::create();
    scrollView->setAnchorPoint({0, 0});
    scrollView->setPosition(column.getMinX() + 5, bottom);
    scrollView->setContentSize({column.size.width - 10, std::max(0.0f, top - bottom)});
    scrollView->setDirection(ScrollView::Direction::VERTICAL);
    scrollView->setClippingEnabled(true);
    scrollView->setBounceEnabled(true);
    scrollView->setTouchEnabled(true);
    scrollView->setScrollBarEnabled(false);
    addChild(scrollView);
    const float W = column.size.width - 10, H = scrollView->getContentSize().height;

    maps = ContentStore::current().getMaps();
    const std::vector<GameLevel*> levels = ContentStore::levelsInOrder();
    const int n = static_cast<int>(levels.size());
    const float rows = std::ceil(static_cast<float>(n) / 3.0f);
    const float innerHeight = std::max(H, W * (0.33f * rows + 2 * kGridMargin));
    scrollView->setInnerContainerSize({W, innerHeight});

    Player* player = Player::getInstance();
    // The newest opened level is the furthest one open in play order: the one the player plays
    // next. It is found on the record's entries, not on their count, which content that refused,
    // lost or gained a level no longer matches; but a record that opened more levels than the
    // content holds has its newest beyond the content (the next map, to come), and none pulses.
    int newest = -1;
    for (int i = 0; i < n; ++i) {
        const GameLevel* level = levels[static_cast<size_t>(i)];
        if (player->getLevelInfo(level->levelId, level->mapId)) newest = i;
    }
    const int opened = player->gameInfo().level;
    if (opened > n) newest = -1;
    for (int i = 0; i < n; ++i) {
        GameLevel* level = levels[static_cast<size_t>(i)];
        const float x = static_cast<float>(i % 3) * 0.333f * W + 0.017f * W;
        const float y = innerHeight - static_cast<float>(i / 3 + 1) * 0.33f * W - kGridMargin * W;
        LevelBox* box = WidgetBuilder<LevelBox>::create().setBounds({0, 0}, {x, y}, {0.3f * W, 0.3f * W}).getObject();
        scrollView->addChild(box);
        box->initOptions([this](KeloButton& button) { levelObjectClicked(button.getTag()); },
                         player->getLevelInfo(level->levelId, level->mapId), level, i, i == newest);
        levelBoxes.push_back(box);
    }
    // A grid shorter than the screen has nowhere to scroll: the container is then only the few
    // points of margin taller than the view, and a percentage would just push the grid down.
    const bool gridFits = innerHeight <= H;
    const float percent = initialScrollPercent(newest < 0 ? opened : newest + 1, n);
    if (!gridFits && percent > 0) scrollView->jumpToPercentVertical(percent);
}

void LevelMenuScene::addBars() {
    const Size V = Director::getInstance()->getVisibleSize();
    // 0.005 of the height from the side.
    const Size bar = counterBarSize(V);
    const float side = 0.005f * V.height + bar.width * 0.5f;
    LifeBar* lifeBar = WidgetBuilder<LifeBar>::create().setBounds({0.5f, 0.5f}, {side, kCounterBarsY * V.height}, bar).addToParent(this);
    lifeBar->initOptions([](KeloButton&) { showLifeFill(); });
    GemBar* gemBar =
        WidgetBuilder<GemBar>::create().setBounds({0.5f, 0.5f}, {V.width - side, kCounterBarsY * V.height}, bar).addToParent(this);
    gemBar->initOptions();
    bottomBar = WidgetBuilder<BottomBar>::create()
                    .setBounds({0.5f, 0.5f}, {0.35f * V.width, 0.06f * V.height}, {0.7f * V.width, 0.1f * V.height})
                    .addToParent(this);
    bottomBar->initForMenu(1, {0.35f * V.width, 0.1f * V.height},
                           [this](KeloButton& button) { bottomBarItemClicked(button.getTag()); });
    // The daily challenge, in the lower right corner above the row the fold-out bar opens along.
    dailyButton = WidgetBuilder<KeloButton>::create().getObject();
    dailyButton->setBounds("buttonBg.png", {V.width - side, kDailyButtonBottom * V.height + bar.height * 0.5f}, bar);
    dailyButton->initOptions([this](KeloButton&) { showDailyChallenge(); }, true,
                             Localization::getInstance()->localize("DAILY_BUTTON"));
    addChild(dailyButton);
}

DailyChallengeView* LevelMenuScene::showDailyChallenge() {
    if (Player::getInstance()->gameInfo().lives < 1) {
        WarningView::showOn(this, WarningType::NO_LIFE);
        return nullptr;
    }
    DailyChallengeView* daily = popUpCentred<DailyChallengeView>();
    daily->initOptions();
    return daily;
}

void LevelMenuScene::openDetailsOnFirstRun() {
    auto& defaults = UserDefaults::getInstance();
    bool firstPlay = defaults.getBoolForKey(kFirstPlayKey, true);
    if (Player::getInstance()->gameInfo().level != 1 && firstPlay) {
        firstPlay = false;
        defaults.setBoolForKey(kFirstPlayKey, false);
    }
    if (!firstPlay || levelBoxes.empty()) return;
    // The one time the first level's details are toured: a tour on every opening would lock
    // the buttons again for a player who has long learnt them.
    if (LevelDetailsView* details = showDetails(0)) details->startTour();
    defaults.setBoolForKey(kFirstPlayKey, false);
}

template <typename Dialog>
Dialog* LevelMenuScene::popUpCentred() {
    // The details and the credits share one size: 0.96 by 1.2 of the design width.
    const float width = SD_designSize.width;
    return WidgetBuilder<Dialog>::create()
        .setBounds({0.5f, 0.5f}, screenspace::centreIn(this), {width * 0.96f, width * 1.2f})
        .addToParentAnimated(this);
}

LevelDetailsView* LevelMenuScene::levelObjectClicked(int index) { return showDetails(index); }

LevelDetailsView* LevelMenuScene::showDetails(int index) {
    if (index < 0 || static_cast<size_t>(index) >= levelBoxes.size()) return nullptr;
    Player* player = Player::getInstance();
    GameLevel* level = levelBoxes[static_cast<size_t>(index)]->level;
    LevelDetailsView* details = popUpCentred<LevelDetailsView>();
    details->initOptions(level, player->getLevelInfo(level->levelId, level->mapId));
    // Without a life the details still open (their Top 20 needs none), with the refill over them.
    if (player->gameInfo().lives < 1) details->offerRefill();
    return details;
}

void LevelMenuScene::bottomBarItemClicked(int tag) {
    if (tag == 1) {
        popUpCentred<CreditsView>()->initOptions();
    } else if (tag == BottomBar::kHomeSettingsTag) {
        SettingsView::showOn(this);
    } else if (tag == 2) {
        SoundPlayer::getInstance()->toggleSound();
        bottomBar->setSound();
    } else if (tag == 3) {
        // The home screen may sit on the entrance it was pushed from (PLAY as a guest, a login):
        // replacing only the top would put a second entrance on the first, and each round trip
        // one more. The entrance is the first screen again, alone.
        if (Scene* entrance = navigation::createEntrance(FBHelper::getInstance()->isLoggedIn())) {
            Director::getInstance()->replaceSceneStack(TransitionFlipX::create(0.5f, entrance));
        }
    }
}

void LevelMenuScene::showLifeFill() {
    if (Scene* scene = Director::getInstance()->getRunningScene()) LifeFillView::showOn(scene);
}
