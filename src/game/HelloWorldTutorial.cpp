// [SECTION] tutorial: fixed boards, the pointing hand, the speech box.
#include "game/HelloWorld.h"

#include "engine/Action.h"
#include "game/TutorialHand.h"
#include "level/TutorialBoards.h"
#include "game/TutorialTextBox.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr float kTutorialStep = 0.35f;
// While the speech box is up the menu bar is drawn over it: the box is wide and low, and would
// hide the unfolded row.
constexpr int kBarOverSpeechBox = 1;
}

void HelloWorld::placeTilesTutorial() {
    tileManager = new TileManager(level->dynamicObjectList);
    tileManager->delegate = this;
    tileManager->tutorialMode = true;
    tutorialBoards = tutorial::boards();
    tutorialHandPaths = tutorial::handPaths();
    buildBoard([this](int index) { return tutorialBoards[0][static_cast<size_t>(index)]; });
    for (TileNode* tile : tiles()) tile->isActive = false;
    timeBar->stopTimer();

    const float W = boardWidth();
    tutorialTextBox = WidgetBuilder<TutorialTextBox>::create()
                          .setBounds({0.5f, 0.5f}, {W * 0.55f, W * 0.2f}, {W * 0.8f, W * 0.4f})
                          .addToParent(boardArea);
    tutorialTextBox->initOptions();
    bottomBar->setLocalZOrder(kBarOverSpeechBox);
    tutorialObjectDrawn(0);
    runSteps(0.2f, {[this] { collapseLines(); }});
}

void HelloWorld::tutorialObjectDrawn(int step) {
    if (handPointer && handPointer->getParent()) {
        handPointer->stopAllActions();
        handPointer->removeFromParent();
    }
    handPointer = nullptr;
    SoundPlayer::getInstance()->playSound(SoundNames::MOVE);
    const int boardCount = static_cast<int>(tutorialBoards.size());
    if (step < boardCount) {
        runSteps(kTutorialStep, {[this] { collapseShape(); }, [this, step] { loadTutorialBoard(step); },
                                 [this, step] {
                                     activateListeners();
                                     lockAllButTomatoes();
                                     drawShapes(step);
                                 }});
    } else {
        // The lesson is over and the board plays on freely: the last shape is already collected
        // as on any board, so its tiles fly off and the columns refill instead of the four
        // staying behind, waiting for a next lesson board that never comes.
        if (tileManager) tileManager->tutorialMode = false;
        runSteps(kTutorialStep, {[this] { collapseShape(); }, [this] {
                                     activateListeners();
                                     // Unlocked, so no longer greyed as locked.
                                     for (TileNode* tile : tiles()) tile->removeBlur();
                                 }});
    }
    if (!tutorialTextBox) return;
    if (step <= 14) {
        tutorialTextBox->changeText(Localization::getInstance()->localize("TUT_" + std::to_string(step)));
    } else {
        tutorialTextBox->removeFromParent();
        tutorialTextBox = nullptr;
        if (bottomBar) bottomBar->setLocalZOrder(0);
    }
}

void HelloWorld::loadTutorialBoard(int step) {
    const std::vector<int>& board = tutorialBoards[static_cast<size_t>(step)];
    const std::vector<TileNode*> all = tiles();
    for (size_t i = 0; i < all.size() && i < board.size(); ++i) {
        TileNode* tile = all[i];
        tile->changeTileClass(board[i]);
        tile->setOpacity(255);
        tile->isActive = true;
        tile->selected = false;
    }
}

void HelloWorld::lockAllButTomatoes() {
    for (TileNode* tile : tiles()) {
        if (tile->tileClass == tutorial::kTomato) continue;
        tile->isActive = false;
        tile->blur();
    }
}

void HelloWorld::drawShapes(int step) {
    const std::vector<int>& path = tutorialHandPaths[static_cast<size_t>(step)];
    const std::vector<TileNode*> all = tiles();
    if (path.empty() || all.empty()) return;
    auto at = [&all](int index) { return all[static_cast<size_t>(index)]->getPosition(); };
    const float W = boardWidth();
    handPointer = WidgetBuilder<Sprite>::create("hand.png", true)
                      .setBounds({0.4f, 0.9f}, at(path[0]), {W * 0.16f, W * 0.22f})
                      .addToParent(boardArea);
    const size_t n = path.size() - 1;
    if (n < 1 || n > 3) return;
    const float segment = n == 1 ? 0.9f : n == 2 ? 0.5f : 0.4f;
    std::vector<FiniteTimeAction*> loop = {DelayTime::create(0.2f)};
    for (size_t k = 1; k <= n; ++k) loop.push_back(MoveTo::create(segment, at(path[k])));
    loop.push_back(DelayTime::create(2.0f));
    loop.push_back(MoveTo::create(0, at(path[0])));
    handPointer->runAction(RepeatForever::create(Sequence::create(loop)));
}
