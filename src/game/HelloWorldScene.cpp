// [SECTION] building: the scene, the board, the bars, touches.
#include "game/HelloWorld.h"
#include "game/MoveHint.h"

#include <algorithm>

#include "game/CellLayout.h"
#include "game/TurnPacing.h"
#include "content/LevelLabel.h"
#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/ClippingNode.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "sdk/analytics/Analytics.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "widgets/AppConstants.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr float kFirstRowCheckDelay = 0.2f;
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
    if (own.width <= 0 || own.height <= 0) return;
    const float shelfFromTop = kDesignTopInKitchen + kShelfBelowDesignTop;
    const Vec2 shelf(screen.getMidX(), designOrigin.y + SD_designSize.height - kShelfBelowDesignTop);
    const float scale = std::max({screen.size.width / own.width, (screen.getMaxY() - shelf.y) / shelfFromTop,
                                  (shelf.y - screen.getMinY()) / (own.height - shelfFromTop)});
    picture->setAnchorPoint({0.5f, 1 - shelfFromTop / own.height});
    picture->setPosition(shelf);
    picture->setScale(scale);
}
}  // namespace

Scene* HelloWorld::createScene(GameLevel* level, int openedFromDesigner) {
    // A test play of the first level is the lesson too, but still the designer's: it records
    // nothing and pops back to the designer when it ends.
    const bool tutorial = level->levelId == 1 && level->mapId == 1;
    return buildScene(level, openedFromDesigner, tutorial);
}

Scene* HelloWorld::createSceneTutorial(GameLevel* level) { return buildScene(level, 0, true); }

Scene* HelloWorld::buildScene(GameLevel* level, int openedFromDesigner, bool tutorial) {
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
    layer->boardArea = Sprite::create();
    layer->boardArea->setAnchorPoint({0, 0});
    layer->boardArea->setContentSize(design);
    layer->boardArea->setOpacity(1);
    scene->addChild(layer);
    layer->addChild(layer->boardArea);
    layer->level = level;
    if (tutorial) {
        layer->placeTilesTutorial();
    } else {
        layer->placeTiles();
    }
    return scene;
}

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
    continueAvailable = true;

    keyListener_ = EventListenerKeyboard::create();
    keyListener_->onKeyReleased = [this](KeyCode key, Event*) {
        if (key != KeyCode::KEY_BACK || endGameShown || !bottomBar) return;
        if (bottomBar->collapsed) {
            bottomBar->toggleButtons();
        } else {
            quitGame();
        }
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener_, this);
    return true;
}

HelloWorld::~HelloWorld() { delete tileManager; }

void HelloWorld::onEnter() {
    LayerColor::onEnter();
    if (!endGameShown) SoundPlayer::getInstance()->playMusic(SoundNames::LEVEL_MUSIC);
}

void HelloWorld::onExit() {
    SoundPlayer::getInstance()->stopMusic(SoundNames::LEVEL_MUSIC);
    LayerColor::onExit();
}

float HelloWorld::boardWidth() const { return boardArea->getContentSize().width; }
board::CellLayout HelloWorld::cellLayout() const {
    return board::cellLayout(boardWidth(), Director::getInstance()->getVisibleOrigin());
}
float HelloWorld::boardHeight() const { return boardArea->getContentSize().height; }

std::vector<TileNode*> HelloWorld::tiles() const {
    return tileManager ? tileManager->allTiles : std::vector<TileNode*>();
}

void HelloWorld::buildBoard(const std::function<int(int)>& tileClassAt) {
    progress = LevelProgress();
    const float W = boardWidth(), H = boardHeight();
    const board::CellLayout cells = cellLayout();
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
    tileManager->flightLayer = boardArea;
    for (int i = 0; i < board::kSide; ++i) {
        for (int j = 0; j < board::kSide; ++j) {
            TileNode* tile =
                WidgetBuilder<TileNode>::create().setBounds({0.5f, 0.5f}, cells.centre(i, j), {size, size}).addToParent(boardClip);
            tile->initOptions(tileClassAt(board::indexOf(i, j)), board::gridPositionOf(i, j));
            tileManager->allTiles.push_back(tile);
        }
    }
    addEvents();
    addTimeBar(level->gameTypeCount);

    starBar = WidgetBuilder<StarBar>::create().setBounds({1, 1}, {W - 10, H - 5}, {W * 0.45f, W * 0.14f}).addToParent(boardArea);
    starBar->initOptions(level->starPointList);

    finishedTargetCount = 0;
    const size_t missions = level->missionList.size();
    if (missions >= 1 && missions <= 3) {
        for (size_t k = 0; k < missions; ++k) {
            const float fk = static_cast<float>(k);
            const float x = missions == 1 ? W * 0.5f : missions == 2 ? W * (0.33f * fk + 0.33f) : W * (0.33f * fk + 0.17f);
            TargetBar* bar = WidgetBuilder<TargetBar>::create()
                                 .setBounds({0.5f, 0.5f}, {x, H * 0.9f - W * 0.2f}, {W * 0.3f, W * 0.4f})
                                 .addToParent(boardArea);
            bar->delegate = this;
            bar->initOptions(level->missionList[k], W * 0.3f, W * 0.4f);
            targetBars.push_back(bar);
        }
    }
    progress.collected.assign(targetBars.size(), 0);
    progress.won = targetBars.empty();

    bottomBar = WidgetBuilder<BottomBar>::create().setBounds({0, 0}, {10, 5}, {W * 0.5f, size}).addToParent(boardArea);
    bottomBar->initForMenu(2, {W * 0.5f, size}, [this](KeloButton& button) { onBottomBarButton(button); });
}

void HelloWorld::addTimeBar(int count) {
    const float W = boardWidth(), H = boardHeight();
    timeBar = WidgetBuilder<TimeBar>::create().setBounds({0, 1}, {10, H - 5}, {W * 0.45f, W * 0.14f}).addToParent(boardArea);
    timeBar->delegate = this;
    timeBar->initOptions(count, level->gameType == gameTypes::TIME);
}

void HelloWorld::placeTiles() {
    tileManager = new TileManager(level->dynamicObjectList);
    tileManager->delegate = this;
    buildBoard([this](int) { return tileManager->giveRandomTileClass(); });
    runSteps(kFirstRowCheckDelay, {[this] { collapseLines(); }});
    moveHint = MoveHint::create(tileManager, [this] { return inputEnabled && !endGameShown; });
    addChild(moveHint);
}

void HelloWorld::addEvents() {
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(true);
    touchListener_->onTouchBegan = [this](Touch* touch, Event*) {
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
    // The board area sits at the layer's origin and the layer at the screen offset: taking the
    // offset away gives board coordinates.
    if (tileManager) tileManager->tilesTouched(location - getPosition());
}

void HelloWorld::touchEndedEvent(Touch*, Vec2 location) {
    if (tileManager) tileManager->tilesTouchEnded(location);
}

void HelloWorld::deactivateListeners() {
    for (TileNode* tile : tiles()) tile->isActive = false;
}

void HelloWorld::activateListeners() {
    if (!tileManager) return;
    tileManager->tileShapeDecided();
    for (TileNode* tile : tiles()) tile->isActive = true;
}

void HelloWorld::runSteps(float delay, std::vector<std::function<void()>> steps) {
    TurnPacing::runSteps(this, delay, std::move(steps));
}

Vec2 HelloWorld::collectedTilesTarget() const {
    const TileNode* last = nullptr;
    for (TileNode* tile : tiles()) {
        if (tile->selected) last = tile;
    }
    if (last) {
        const int kind = tilecode::kind(last->tileClass);
        const size_t bars = targetBars.size();
        for (size_t k = 0; k < level->missionList.size() && k < bars; ++k) {
            const GameMission* mission = level->missionList[k];
            if (mission->missionType != gameMissionType::COLLECT_OBJECT) continue;
            if (convertenum::getDynamicObjectClass(mission->missionObject) == kind) return targetBars[k]->getCenter();
        }
    }
    return starBar->getCenter();
}
