// [SECTION] building: the scene, the board, the bars, touches.
#include "game/HelloWorld.h"

#include "game/BoardView.h"
#include "game/TileNode.h"

#include <algorithm>
#include <cmath>

#include "game/CellLayout.h"
#include "content/LevelLabel.h"
#include "content/TileCode.h"
#include "engine/Settings.h"
#include "level/LevelSession.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "sdk/analytics/Analytics.h"
#include "services/SoundPlayer.h"
#include "settings/PlayerSettings.h"
#include "ui/BottomBar.h"
#include "widgets/AppConstants.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr const char* kHintDelaySetting = "hint_delay_seconds";
constexpr int kDefaultHintDelaySeconds = 5;
// How far past the cells the board still draws tiles: a selected food grows a little.
constexpr float kClipMargin = 4;
// The kitchen picture's shelf, which the mission plates stand on: 250 points below the design's
// top, which the art pipeline puts 120 points below the picture's top.
constexpr float kShelfBelowDesignTop = 250;
constexpr float kDesignTopInKitchen = 120;

// The kitchen behind the board: its shelf stays under the plates of the design laid out from
// `designOrigin`, at the smallest scale that still covers the screen.
void addKitchen(Node* parent, Sprite* picture, const Rect& screen, Vec2 designOrigin) {
    const Size own = picture->getContentSize();
    parent->addChild(picture);
    // Both sizes are divisors below, so a picture without a size stays added but is neither scaled
    // nor placed.
    if (own.width <= 0 || own.height <= 0) return;
    const float shelfFromTop = kDesignTopInKitchen + kShelfBelowDesignTop;
    const Vec2 shelf(screen.getMidX(), designOrigin.y + SD_designSize.height - kShelfBelowDesignTop);
    // The picture hangs from its shelf, so the parts above and below it must each reach their
    // screen edge, besides the width. With a 1000 by 2000 picture, a 1000 by 1600 screen and the
    // shelf at y 1350, the three ratios are 1, 250/370 = 0.68 and 1350/1630 = 0.83, so the scale
    // is 1.
    const float scale = std::max({screen.size.width / own.width, (screen.getMaxY() - shelf.y) / shelfFromTop,
                                  (shelf.y - screen.getMinY()) / (own.height - shelfFromTop)});
    // Anchoring at the shelf keeps it on the same screen point whatever the scale. Anchors count
    // from the bottom: 370 points down a 2000 point picture gives 1 - 0.185 = 0.815.
    picture->setAnchorPoint({0.5f, 1 - shelfFromTop / own.height});
    picture->setPosition(shelf);
    picture->setScale(scale);
}
}  // namespace

GameOptions GameOptions::withSeed(std::uint64_t seed) {
    GameOptions options;
    options.seeds = [seed] { return seed; };
    return options;
}

Scene* HelloWorld::createScene(GameLevel* level, int openedFromDesigner, GameOptions options) {
    // A test play of the first level is the lesson too, but still the designer's: it records
    // nothing and pops back to the designer when it ends.
    const bool tutorial = level->levelId == 1 && level->mapId == 1;
    Scene* scene = Scene::create();
    auto& analytics = sdk::Analytics::getInstance();
    analytics.logScreen(tutorial ? "TUTORIAL_SCREEN" : "GAME_SCREEN");
    analytics.logEvent("GAME_EVENT", "Level_Begin", levelLabel(level->mapId, level->levelId), 0);

    const Size finalSize = SD_finalDesignSize;
    const Size design = SD_designSize;
    const Vec2 designOrigin((finalSize.width - design.width) / 2, (finalSize.height - design.height) / 2);
    LayerColor* background = LayerColor::create({231, 123, 12, 255}, finalSize.width, finalSize.height);
    scene->addChild(background);
    if (Sprite* picture = Sprite::create("gameBg.png")) addKitchen(background, picture, Rect(Vec2(), finalSize), designOrigin);

    HelloWorld* layer = HelloWorld::create();
    if (!layer) return scene;
    layer->setPosition(designOrigin);
    layer->openedFromDesigner = openedFromDesigner;
    const std::uint64_t seed = options.seeds ? options.seeds() : 1;
    layer->boardArea = Sprite::create();
    layer->boardArea->setAnchorPoint({0, 0});
    layer->boardArea->setContentSize(design);
    layer->boardArea->setOpacity(1);
    scene->addChild(layer);
    layer->addChild(layer->boardArea);
    layer->level = level;
    layer->buildBoard(seed, options.firstBoard);
    layer->options_ = std::move(options);
    return scene;
}

HelloWorld::HelloWorld() = default;

// The autorelease pool owns the layer before init runs, so a failed init can return null without a
// delete.
HelloWorld* HelloWorld::create() {
    auto* layer = new HelloWorld();
    layer->autorelease();
    return layer->init() ? layer : nullptr;
}

bool HelloWorld::init() {
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setColor({0, 0, 0});
    setOpacity(0);
    Player::getInstance()->decreaseLife();
    inputEnabled = true;

    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key, Event*) {
        if (key != KeyCode::KEY_BACK || endGameShown || !bottomBar) return;
        if (bottomBar->collapsed) {
            bottomBar->toggleButtons();
        } else {
            askToLeave();
        }
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_, this);
    return true;
}

HelloWorld::~HelloWorld() = default;

void HelloWorld::onEnter() {
    LayerColor::onEnter();
    // A scene that comes back with its end dialog open stays without the loop, which showEndGame
    // had stopped.
    if (!endGameShown) SoundPlayer::getInstance()->playMusic(SoundNames::LEVEL_MUSIC);
}

void HelloWorld::onExit() {
    SoundPlayer::getInstance()->stopMusic(SoundNames::LEVEL_MUSIC);
    LayerColor::onExit();
}

float HelloWorld::boardWidth() const { return boardArea->getContentSize().width; }
float HelloWorld::boardHeight() const { return boardArea->getContentSize().height; }

TileNode* HelloWorld::tileInCell(int cell) const { return board_ ? board_->tileInCell(cell) : nullptr; }

std::vector<TileNode*> HelloWorld::tiles() const { return board_ ? board_->tiles() : std::vector<TileNode*>(); }

void HelloWorld::buildBoard(std::uint64_t seed, const std::vector<int>& firstBoard) {
    level::Definition definition = level::Definition::fromLevel(*level);
    if (firstBoard.size() == static_cast<size_t>(board::kCells) && !definition.tutorial) {
        std::array<int, board::kCells> codes{};
        std::copy(firstBoard.begin(), firstBoard.end(), codes.begin());
        definition.firstBoard = codes;
    }
    // A relaxed attempt gives a timed level more seconds. Its record is not the level's, so it
    // is never reported to rank; a win still counts for the player's progress.
    relaxedAttempt_ = settings::current().relaxedPace && definition.limitKind == level::LimitKind::SECONDS &&
                      !definition.tutorial && openedFromDesigner == 0;
    if (relaxedAttempt_) {
        definition.limit = static_cast<int>(std::ceil(static_cast<float>(definition.limit) * settings::kRelaxedTimeFactor));
    }
    level::Context context;
    const int hintDelay = engine::Settings::getInstance().getInt(kHintDelaySetting, kDefaultHintDelaySeconds);
    context.hintDelaySeconds = hintDelay < 0 ? kDefaultHintDelaySeconds : hintDelay;
    attempt_ = std::make_unique<level::LevelSession>(std::move(definition), seed, context);
    const std::array<int, board::kCells> dealt = attempt_->snapshot().codes;

    const float W = boardWidth(), H = boardHeight();
    const board::CellLayout cells = board::cellLayout(W, Director::getInstance()->getVisibleOrigin());
    const float size = cells.tileSize;

    boardFrame = WidgetBuilder<Sprite>::create("ingame_window.png", true)
                     .setBounds({0, 0}, {0, cells.frameBottom()}, {W, W})
                     .addToParent(boardArea);
    // The tiles are drawn only inside the board: new ones drop in from above it and must not
    // show over the mission plates on the way. The clip sits at the board area's origin, so tile
    // positions are board area positions; collected tiles fly on the board area, unclipped.
    const float boardSide = cells.step * static_cast<float>(board::kSide);
    boardClip = ClippingNode::create(
        Rect(cells.left - kClipMargin, cells.bottom - kClipMargin, boardSide + 2 * kClipMargin, boardSide + 2 * kClipMargin));
    boardArea->addChild(boardClip);
    board_ = std::make_unique<BoardView>(boardClip, boardArea, cells, dealt);
    addEvents();
    addTimeBar(level->gameTypeCount);

    starBar = WidgetBuilder<StarBar>::create().setBounds({1, 1}, {W - 10, H - 5}, {W * 0.45f, W * 0.14f}).addToParent(boardArea);
    starBar->initOptions(level->starPointList);

    // The model counts a level's missions only when it shows one to three.
    const size_t missions = attempt_->definition().missions.size();
    for (size_t k = 0; k < missions; ++k) {
        const float fk = static_cast<float>(k);
        const float x = missions == 1 ? W * 0.5f : missions == 2 ? W * (0.33f * fk + 0.33f) : W * (0.33f * fk + 0.17f);
        TargetBar* bar = WidgetBuilder<TargetBar>::create()
                             .setBounds({0.5f, 0.5f}, {x, H * 0.9f - W * 0.2f}, {W * 0.3f, W * 0.4f})
                             .addToParent(boardArea);
        bar->initOptions(level->missionList[k].get(), W * 0.3f, W * 0.4f);
        targetBars.push_back(bar);
    }

    bottomBar = WidgetBuilder<BottomBar>::create().setBounds({0, 0}, {10, 5}, {W * 0.5f, size}).addToParent(boardArea);
    bottomBar->initForMenu(2, {W * 0.5f, size}, [this](KeloButton& button) { onBottomBarButton(button); });
    if (attempt_->definition().tutorial) addTutorialTextBox();
    playEvents();
    scheduleUpdate();
}

void HelloWorld::addTimeBar(int count) {
    const float W = boardWidth(), H = boardHeight();
    timeBar = WidgetBuilder<TimeBar>::create().setBounds({0, 1}, {10, H - 5}, {W * 0.45f, W * 0.14f}).addToParent(boardArea);
    timeBar->initOptions(count, level->gameType == gameTypes::TIME);
}

void HelloWorld::update(float dt) {
    if (!attempt_) return;
    const bool still = paused();
    if (timeBar) timeBar->setPaused(still);
    if (!still) attempt_->advance(dt);
    playEvents();
}

void HelloWorld::addEvents() {
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* touch, Event*) {
        // Any touch puts the hint away; the model offers it again after the next idle wait.
        forgetHint();
        return getBoundingBox().containsPoint(touch->getLocation());
    };
    touchListener_->onTouchMoved = [this](Touch* touch, Event*) {
        if (inputEnabled) touchDragEvent(touch, touch->getLocation());
    };
    touchListener_->onTouchEnded = [this](Touch* touch, Event*) {
        if (inputEnabled) touchEndedEvent(touch, touch->getLocation());
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_, this);
}

void HelloWorld::touchDragEvent(Touch*, Vec2 location) {
    if (!attempt_ || !board_ || drag_.size() >= 4 || !attempt_->takesSelection() || paused()) return;
    // The board area sits at the layer's origin and the layer at the screen offset: taking the
    // offset away gives board coordinates.
    const int cell = board_->cellAt(location - getPosition());
    if (cell < 0 || std::find(drag_.begin(), drag_.end(), cell) != drag_.end()) return;
    drag_.push_back(cell);
    board_->setSelected(cell, true);
    if (drag_.size() == 4) {
        attempt_->select(drag_);
        playEvents();
    }
}

void HelloWorld::touchEndedEvent(Touch*, Vec2) {
    if (!attempt_ || drag_.size() == 4) return;
    const std::vector<int> cells = drag_;
    dropDrag();
    attempt_->select(cells);
    playEvents();
}
