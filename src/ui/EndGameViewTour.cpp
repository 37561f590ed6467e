// [SECTION] first-fail tour: five steps that point the hand at each control of the failure page.
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/UserDefaults.h"
#include "services/Localization.h"
#include "ui/EndGameView.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

void EndGameView::showFailTutorial(int step) {
    if (buttons.size() != CLOSE_BUTTON + 1) {
        log("EndGameView: the tour needs the failure page");
        return;
    }
    if (step < 0 || step >= kTourSteps) {
        endFailTutorial();
        return;
    }
    if (!tutorialHand) beginFailTutorial();
    nextButton->setTag(step);
    tutorialLabel->setString(Localization::getInstance()->localize("TUT_" + std::to_string(step) + "_F"));
    tutorialHand->stopAllActionsByTag(kHandBobbingTag);
    if (step == 0) {
        tutorialHand->setPosition(tourTarget(step));
        startHandBobbing();
        return;
    }
    // The bobbing starts once the hand has arrived: run together, the bobbing's moves (which
    // start from where the hand was) would undo the move to the next control.
    Action* move = Sequence::create({MoveTo::create(0.1f, tourTarget(step)), CallFunc::create([this] { startHandBobbing(); })});
    move->setTag(kHandBobbingTag);
    tutorialHand->runAction(move);
}

// Only NEXT reacts while the tour runs; the chef makes room for the tour's text.
void EndGameView::beginFailTutorial() {
    setPageButtonsTouchable(false);
    chief->setVisible(false);
    chiefBackground->setVisible(false);
    // In the chef's place, above the targets.
    tutorialLabel = addMessage("", chief->getPosition(), 0.3f);
    tutorialHand = WidgetBuilder<Sprite>::create("hand.png", true)
                       .setBounds({0.4f, 0.9f}, tourTarget(0), getWidthProportionalSize(0.16f, 0.22f))
                       .addToParent(this);
    nextButton = addPageButton("play_button.png", 0.75f, -0.05f, getWidthProportionalSize(0.45f, 0.15f),
                               Localization::getInstance()->localize("NEXT"),
                               [this](KeloButton& button) { showFailTutorial(button.getTag() + 1); });
}

// A tour that is not running has nothing to end; the flag is cleared only by a completed tour.
void EndGameView::endFailTutorial() {
    if (!tutorialHand) return;
    setPageButtonsTouchable(true);
    chief->setVisible(true);
    chiefBackground->setVisible(true);
    // NEXT may be the button whose call-back got here; it lives on until the frame ends.
    for (Node* node : {static_cast<Node*>(tutorialLabel), static_cast<Node*>(tutorialHand), static_cast<Node*>(nextButton)}) {
        node->removeFromParent();
    }
    tutorialLabel = nullptr;
    tutorialHand = nullptr;
    nextButton = nullptr;
    UserDefaults::getInstance().setBoolForKey(kFirstFailKey, false);
}

// Steps 0 to 2 point at the offers (whose buttons sit inside their ContinueObject), 3 at
// TRY_AGAIN and 4 at close.
Vec2 EndGameView::tourTarget(int step) const {
    static constexpr PageButton kTargets[kTourSteps] = {VIDEO_OFFER, SMALL_OFFER, LARGE_OFFER, TRY_AGAIN_BUTTON, CLOSE_BUTTON};
    const KeloButton* button = buttons[kTargets[step]];
    return isOffer(kTargets[step]) ? button->getParent()->getPosition() : button->getPosition();
}

void EndGameView::startHandBobbing() {
    Action* bob = RepeatForever::create(Sequence::create({MoveBy::create(0.3f, {0, 10}), MoveBy::create(0.3f, {0, -10})}));
    bob->setTag(kHandBobbingTag);
    tutorialHand->runAction(bob);
}
