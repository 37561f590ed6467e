#pragma once
// The scene that plays one level: the board, the bars, the move cycle and its pacing, the end
// of the level with its dialog and continue, and the scripted tutorial of map 1, level 1.
//
// [SECTION] building     HelloWorldScene.cpp
// [SECTION] moves        HelloWorldMoves.cpp
// [SECTION] end of level HelloWorldEnd.cpp
// [SECTION] tutorial     HelloWorldTutorial.cpp
//
// Every delayed step runs as an action on this layer; leaving the level stops them all before
// the board manager goes, so no step reaches a destroyed board.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/CellLayout.h"
#include "game/TileManager.h"
#include "game/TileManagerDelegate.h"
#include "content/GameLevel.h"
#include "engine/ClippingNode.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "game/LevelProgress.h"
#include "game/StarBar.h"
#include "game/TargetBar.h"
#include "game/TimeBar.h"
#include "ui/EndGameViewDelegate.h"

class BottomBar;
class EndGameView;
class GemBar;
class KeloButton;
class LifeBar;
class MoveHint;
class TutorialTextBox;

// What a finished or running attempt came to: for replays and bug reports.
struct GameSnapshot {
    int mapId = 0, levelId = 0;
    int score = 0, stars = 0;
    bool won = false, ended = false;
    std::uint64_t boardHash = 0;  // board::Grid::hash of the board
};

class HelloWorld : public engine::LayerColor,
                   public TileManagerDelegate,
                   public TimeBarDelegate,
                   public TargetBarDelegate,
                   public EndGameViewDelegate {
public:
    // Map 1, level 1 gives the tutorial. openedFromDesigner is 1 for a test play.
    static engine::Scene* createScene(GameLevel* level, int openedFromDesigner);
    static engine::Scene* createSceneTutorial(GameLevel* level);
    // Takes a life: starting a level costs one, whatever comes of it.
    static HelloWorld* create();
    ~HelloWorld() override;
    // The level's music loop plays while the scene is on the screen.
    void onEnter() override;
    void onExit() override;

    // [SECTION] building
    void placeTiles();
    void placeTilesTutorial();
    void addEvents();
    void touchDragEvent(engine::Touch* touch, engine::Vec2 location);
    void touchEndedEvent(engine::Touch* touch, engine::Vec2 location);
    void activateListeners();
    void deactivateListeners();

    // [SECTION] moves
    void collapseShape();
    void collapseLines();
    void quitGame();
    void removeScene();
    void bottomBarItemClicked(int tag);

    void activeTilesChecksValues() override;
    void activeTilesEndedCheckingValues(bool ok) override;
    void activeTilesFailed() override;
    void objectWithTileClassCollected(int tileClass) override;
    void shapeCollected(int shape) override;
    void sameColorLinesCleared() override;
    void sameColorLinesFinishedClear() override;
    void tutorialObjectDrawn(int step) override;

    // [SECTION] end of level
    void timeBarDidBeginCounting() override;
    void timeBarDidEndCounting() override;
    void timeBarDidReachLastFiveSeconds() override;
    void timeBarDidEndFastCountDown() override;
    void timeBarDidCountOne() override;
    void timeBarDidChangeCount(int count) override;
    void targetFinished() override;
    void endGameAnimations();
    void showEndGame();
    void continueGame(int kind) override;

    // [SECTION] tutorial
    void drawShapes(int step);

    // Where collected tiles fly: the first food mission that collects the last selected tile's
    // kind, else the star bar.
    engine::Vec2 collectedTilesTarget() const;

    GameSnapshot snapshot() const;
    // The snapshot of the attempt that ended or was left last.
    static const GameSnapshot& lastSnapshot();

    // The call-backs the scene hands to its bottom bar, the end-game pages and the lives bar.
    void onBottomBarButton(const KeloButton& button);
    void onSuccessPageButton();
    void onFailurePageButton(const KeloButton& button);
    void onLifeBarButton();

    BottomBar* bottomBar = nullptr;
    TimeBar* timeBar = nullptr;
    StarBar* starBar = nullptr;
    LifeBar* lifeBar = nullptr;
    GemBar* gemBar = nullptr;
    engine::Sprite* handPointer = nullptr;
    engine::Sprite* boardFrame = nullptr;
    engine::ClippingNode* boardClip = nullptr;  // holds the tiles; slides with the board
    TutorialTextBox* tutorialTextBox = nullptr;
    std::vector<TargetBar*> targetBars;
    int finishedTargetCount = 0;
    TileManager* tileManager = nullptr;
    MoveHint* moveHint = nullptr;  // not on the tutorial's board
    GameLevel* level = nullptr;
    EndGameView* endGameView = nullptr;
    bool inputEnabled = false;
    std::vector<std::vector<int>> tutorialBoards;
    std::vector<std::vector<int>> tutorialHandPaths;
    bool endGameShown = false;
    int openedFromDesigner = 0;
    bool continueAvailable = false;
    engine::Sprite* boardArea = nullptr;
    // The attempt so far; this scene is its only writer.
    LevelProgress progress;

private:
    HelloWorld() = default;
    static GameSnapshot& lastSnapshotSlot();
    bool init();
    static engine::Scene* buildScene(GameLevel* level, int openedFromDesigner, bool tutorial);
    // The board and bars shared by the normal and the tutorial board; `tileClassAt` gives each
    // cell's code.
    void buildBoard(const std::function<int(int)>& tileClassAt);
    void addTimeBar(int count);
    // Runs `steps` in order on this layer, each after `delay` seconds.
    void runSteps(float delay, std::vector<std::function<void()>> steps);
    // Scores into the record and shows it on the star bar.
    void addPoints(int points);
    // Offers a collected figure or tile to every mission shown; the ones that count it take it.
    void offerToMissions(const std::string& missionType, int value);
    std::vector<TileNode*> tiles() const;
    float boardWidth() const;
    float boardHeight() const;
    board::CellLayout cellLayout() const;
    // Tutorial helpers.
    void loadTutorialBoard(int step);
    void lockAllButTomatoes();

    // The result of a won level into the player record (the life back, stars and score, the next
    // level opened) and to the backend; a test play records nothing.
    void recordWin();
    // Ends the winning count-down at once, its points added, and records the win.
    void settleWinNow();
    // A recognised shape whose tiles are not collected yet.
    bool shapePending_ = false;
    // Inside the collection of a shape's tiles, before its move is counted.
    bool removingShape_ = false;
    // Where the bars that slide off the screen at the end of a level return to on a continue.
    engine::Vec2 starBarHome_, bottomBarHome_;
    std::shared_ptr<engine::EventListenerTouchOneByOne> touchListener_;
    std::shared_ptr<engine::EventListenerKeyboard> keyListener_;
};
