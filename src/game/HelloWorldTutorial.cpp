// [SECTION] tutorial: the pointing hand and the speech box over the lesson's boards (the boards,
// their locks and the steps are the level model's).
#include <algorithm>

#include "engine/Action.h"
#include "engine/Director.h"
#include "game/CellLayout.h"
#include "game/HelloWorld.h"
#include "game/TileNode.h"
#include "game/TutorialHand.h"
#include "game/TutorialTextBox.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "widgets/ScreenSpace.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// While the speech box is up the menu bar is drawn over it: the box is wide and low, and would
// hide the unfolded row.
constexpr int kBarOverSpeechBox = 1;
constexpr int kLastStepWithText = 14;
// The speech box's room to the tiles, the toggle and the screen's edges, and how much wider than
// tall it may be stretched (the picture is twice as wide as tall).
constexpr float kSpeechBoxMargin = 4;
constexpr float kSpeechBoxMostStretch = 3.4f;
}  // namespace

void HelloWorld::addTutorialTextBox() {
    // Below the lowest row of tiles and right of the menu bar's toggle, so the lesson's board
    // shows whole: as tall as that band allows (the design's 540 x 960 leaves it about 95 points,
    // a tall phone far more), and not wider than the picture stands being stretched; or beside
    // the board where the screen is wide.
    const float W = boardWidth();
    const board::CellLayout cells = board::cellLayout(W, Director::getInstance()->getVisibleOrigin());
    const Rect screen = screenspace::visibleRectIn(boardArea);
    const float bandBottom = screen.getMinY() + kSpeechBoxMargin;
    const float bandTop = cells.bottom + (cells.step - cells.tileSize) * 0.5f - kSpeechBoxMargin;
    const float left = bottomBar->getPositionX() + cells.tileSize + kSpeechBoxMargin;
    const float right = std::min(screen.getMaxX(), W) - kSpeechBoxMargin;
    float height = std::clamp(bandTop - bandBottom, W * 0.12f, W * 0.4f);
    float width = std::min(right - left, height * kSpeechBoxMostStretch);
    Vec2 at(right - width, std::max(bandBottom, bandTop - height));
    // A wide screen has room beside the board: the box takes its full size there, level with the
    // lowest row.
    const float beside = screen.getMaxX() - W - 2 * kSpeechBoxMargin;
    if (beside >= W * 0.6f) {
        width = std::min(W * 0.8f, beside);
        height = width * 0.5f;
        at = {W + kSpeechBoxMargin, cells.bottom};
    }
    tutorialTextBox = WidgetBuilder<TutorialTextBox>::create().setBounds({0, 0}, at, {width, height}).addToParent(boardArea);
    tutorialTextBox->initOptions();
    bottomBar->setLocalZOrder(kBarOverSpeechBox);
}

void HelloWorld::showTutorialStep(int step) {
    removeHand();
    SoundPlayer::getInstance()->playSound(SoundNames::MOVE);
    if (step > kLastStepWithText) {
        tutorialOver_ = true;
        endLesson();
        return;
    }
    if (tutorialTextBox) tutorialTextBox->changeText(Localization::getInstance()->localize("TUT_" + std::to_string(step)));
}

void HelloWorld::removeHand() {
    if (handPointer && handPointer->getParent()) {
        handPointer->stopAllActions();
        handPointer->removeFromParent();
    }
    handPointer = nullptr;
}

void HelloWorld::endLesson() {
    removeHand();
    if (!tutorialTextBox) return;
    tutorialTextBox->removeFromParent();
    tutorialTextBox = nullptr;
    if (bottomBar) bottomBar->setLocalZOrder(0);
}

void HelloWorld::drawShapes(int step) {
    if (!tutorialTextBox) return;  // the lesson is over: the level ended before its last step
    const std::vector<std::vector<int>> paths = tutorial::handPaths();
    if (step < 0 || static_cast<size_t>(step) >= paths.size()) return;
    const std::vector<int>& path = paths[static_cast<size_t>(step)];
    if (path.empty()) return;
    auto at = [this](int cell) {
        const TileNode* tile = tileInCell(cell);
        return tile ? tile->getPosition() : Vec2();
    };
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
