#pragma once
// The scene that plays one level: a view of the level model. It builds the board, the bars and
// the menu bar, forwards drags to the attempt (level::LevelSession) as selections, lets model
// time pass every frame, and plays what the attempt tells as animations, sounds and dialogs: the
// end of the level with its dialog and continue, and the lesson of map 1, level 1. No rule lives
// here or in the bars: they show what the model says.
//
// [SECTION] building     HelloWorldScene.cpp
// [SECTION] events       HelloWorldMoves.cpp (the attempt's events played on the screen)
// [SECTION] end of level HelloWorldEnd.cpp
// [SECTION] tutorial     HelloWorldTutorial.cpp
//
// Only the scene's own sources see the model's and the board's headers; this one names the
// model's types only, so a change of the rules recompiles the scene's parts and not its callers.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "content/GameLevel.h"
#include "engine/ClippingNode.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "game/StarBar.h"
#include "game/TargetBar.h"
#include "game/TimeBar.h"
#include "ui/EndGameViewDelegate.h"

class BoardView;
class BottomBar;
class EndGameView;
class GemBar;
class KeloButton;
class LifeBar;
class TileNode;
class TutorialTextBox;
namespace level {
class LevelSession;
struct AttemptRecord;
}  // namespace level

// What a finished or running attempt came to: for replays and bug reports.
struct GameSnapshot {
    int mapId = 0, levelId = 0;
    int score = 0, stars = 0;
    bool won = false, ended = false;
    int limitLeft = 0;  // seconds or moves left
    std::uint64_t boardHash = 0;  // board::Grid::hash of the board
};

// What a game is given besides its level. The caller owns where seeds come from: the
// application passes its own source, so nothing else that draws random numbers (an animation,
// a tip on the splash) can shift a deal, and a replay of the program deals the same boards.
struct GameOptions {
    // Gives the seed of each attempt's deal and refills: this attempt's, and a try-again's from
    // the failure page. Without one every attempt is dealt from seed 1.
    std::function<std::uint64_t()> seeds;
    // A board dealt as given, 36 codes in board order (tests); refills still come from the seed.
    // Empty: drawn.
    std::vector<int> firstBoard;
    // Told whenever the attempt's result page comes up and when it is left.
    std::function<void(const GameSnapshot&)> attemptFinished;

    // Options whose every attempt is dealt from `seed`.
    static GameOptions withSeed(std::uint64_t seed);
};

class HelloWorld : public engine::LayerColor, public EndGameViewDelegate {
public:
    // Map 1, level 1 gives the tutorial. openedFromDesigner is 1 for a test play.
    static engine::Scene* createScene(GameLevel* level, int openedFromDesigner, GameOptions options);
    // Takes a life: starting a level costs one, whatever comes of it.
    static HelloWorld* create();
    ~HelloWorld() override;
    // The level's music loop plays while the scene is on the screen.
    void onEnter() override;
    void onExit() override;
    // Lets model time pass with the frame and plays what happened.
    void update(float dt) override;

    // [SECTION] building
    void addEvents();
    void touchDragEvent(engine::Touch* touch, engine::Vec2 location);
    void touchEndedEvent(engine::Touch* touch, engine::Vec2 location);

    // [SECTION] events
    void quitGame();
    // The menu bar's close and the back key: asks first while the level is being played (the
    // life it took is lost), then leaves.
    void askToLeave();
    void removeScene();
    void bottomBarItemClicked(int tag);

    // [SECTION] end of level
    void continueGame(int kind) override;
    // Lets the attempt run until its limit is used up (screens and tests of the failure page).
    void runOutTheLimit();
    // Gives the attempt the inputs of `record` at their model times, as a player would have
    // (screens of a won level). The record must be of this attempt's seed; the frames after
    // play what follows the last input.
    void playInputs(const level::AttemptRecord& record);

    // Whether the attempt stands still: a dialog is up or the menu bar is open. Its limit, its
    // idle move and its steps wait, and the board takes no drag, until neither is.
    bool paused() const;

    // The attempt, for drivers and tests that read it; null once the scene has left the level.
    const level::LevelSession* attempt() const { return attempt_.get(); }
    // The tile node in a board cell now.
    TileNode* tileInCell(int cell) const;
    std::vector<TileNode*> tiles() const;
    GameSnapshot snapshot() const;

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
    GameLevel* level = nullptr;
    EndGameView* endGameView = nullptr;
    bool inputEnabled = false;
    bool endGameShown = false;
    int openedFromDesigner = 0;
    engine::Sprite* boardArea = nullptr;

private:
    HelloWorld();
    bool init();
    void buildBoard(std::uint64_t seed, const std::vector<int>& firstBoard);
    void addTimeBar(int count);
    float boardWidth() const;
    float boardHeight() const;

    // [SECTION] events
    void playEvents();
    void dropDrag();
    void hideHint();
    void forgetHint();
    void showHintWhenFree();
    engine::Vec2 targetOf(int mission) const;

    // [SECTION] end of level
    void endGameAnimations();
    void showEndGame(bool won, int score, int stars, bool left);
    void recordWin(int score, int stars);
    void finishAttempt();

    // [SECTION] tutorial
    void addTutorialTextBox();
    void showTutorialStep(int step);
    void drawShapes(int step);
    void removeHand();
    // The speech box and the hand go, and the menu bar back to its own depth: after the last
    // lesson, or when the attempt ends before it (missions done early, the limit out).
    void endLesson();

    std::unique_ptr<level::LevelSession> attempt_;
    std::unique_ptr<BoardView> board_;
    GameOptions options_;  // kept for a try-again
    GameSnapshot leftWith_;  // what the attempt came to, once the level is left
    std::vector<int> drag_;         // the cells of the drag in progress, in order
    std::vector<int> hintCells_;  // the move the model last offered as a hint, until a touch
    std::vector<int> hinted_;     // the cells pulsing as a hint now
    bool tutorialOver_ = false;
    // Played at the relaxed pace (more seconds): counts for progress, never reported to rank.
    bool relaxedAttempt_ = false;
    // Where the bars that slide off the screen at the end of a level return to on a continue.
    engine::Vec2 starBarHome_, bottomBarHome_;
    std::shared_ptr<engine::EventListenerTouchOneByOne> touchListener_;
    std::shared_ptr<engine::EventListenerKeyboard> keyListener_;
};
