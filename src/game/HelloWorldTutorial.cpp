// [SECTION] tutorial: the pointing hand and the speech box over the lesson's boards (the boards,
// their locks and the steps are the level model's).
#include "engine/Action.h"
#include "game/HelloWorld.h"
#include "game/TileNode.h"
#include "game/TutorialHand.h"
#include "game/TutorialTextBox.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
// While the speech box is up the menu bar is drawn over it: the box is wide and low, and would
// hide the unfolded row.
constexpr int kBarOverSpeechBox = 1;
constexpr int kLastStepWithText = 14;
}  // namespace

void HelloWorld::addTutorialTextBox() {
    const float W = boardWidth();
    tutorialTextBox = WidgetBuilder<TutorialTextBox>::create()
                          .setBounds({0.5f, 0.5f}, {W * 0.55f, W * 0.2f}, {W * 0.8f, W * 0.4f})
                          .addToParent(boardArea);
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
