// [SECTION] events: what the attempt tells, played on the screen; leaving the level.
#include <algorithm>

#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "game/BoardView.h"
#include "game/HelloWorld.h"
#include "game/TileNode.h"
#include "level/LevelSession.h"
#include "sdk/analytics/Analytics.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "ui/LeaveLevelView.h"
#include "ui/LevelMenuScene.h"
#include "ui/SettingsView.h"
#include "widgets/KeloButton.h"
#include "widgets/PopupView.h"

using namespace engine;

namespace {

constexpr float kBlurDelay = 0.66f;

// Merges the handler lambdas into one visitor, so overload resolution picks the handler by the
// event's type. playEvents passes no catch-all, so an event type that no lambda accepts fails to
// compile instead of being dropped silently.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// A shown dialog below `node`: on the scene, the game layer or the board area, wherever a
// screen put it.
bool dialogBelow(const Node* node) {
    // Searches depth first and stops at the first hit. A hidden node is skipped with its whole
    // subtree, so a popup under a hidden parent does not count even if its own flag says visible.
    for (const Node* child : node->getChildren()) {
        if (!child->isVisible()) continue;
        if (dynamic_cast<const PopupView*>(child) || dialogBelow(child)) return true;
    }
    return false;
}

bool dialogUp() {
    const Scene* scene = Director::getInstance()->getRunningScene();
    return scene && dialogBelow(scene);
}

// RESTART needs no case here: the LimitChanged handler deals with it and returns before calling
// this.
TimeBar::Change changeOf(level::event::LimitCause cause) {
    switch (cause) {
        case level::event::LimitCause::TICK: return TimeBar::Change::TICK;
        case level::event::LimitCause::CLOSING: return TimeBar::Change::CLOSING;
        case level::event::LimitCause::WINNING_MOVE: return TimeBar::Change::WON;
        default: return TimeBar::Change::MOVE;
    }
}

}  // namespace

// With two target bars, mission 1 gives the second bar's centre, while 2 or -1 falls back to the
// star bar.
Vec2 HelloWorld::targetOf(int mission) const {
    if (mission >= 0 && static_cast<size_t>(mission) < targetBars.size()) return targetBars[static_cast<size_t>(mission)]->getCenter();
    return starBar->getCenter();
}

// The tiles are deselected before the list is cleared, because drag_ is what tells which ones to
// reset. With an empty drag_ the board is not touched.
void HelloWorld::dropDrag() {
    for (int cell : drag_) board_->setSelected(cell, false);
    drag_.clear();
}

// hinted_ holds the cells lit now, hintCells_ the cells on offer. Only the first is cleared here,
// so showHintWhenFree can light the same hint again once a dialog has gone. Tiles are looked up
// afresh by cell, and a cell without one is skipped.
void HelloWorld::hideHint() {
    for (int cell : hinted_) {
        if (TileNode* tile = tileInCell(cell)) tile->hideHint();
    }
    hinted_.clear();
}

// Drops the offer too, so nothing lights up again until the next HintAvailable.
void HelloWorld::forgetHint() {
    hideHint();
    hintCells_.clear();
}

// While this holds, update() passes no time to the attempt but still plays its events. An unfolded
// menu stops counting once the result is shown; a dialog still counts.
bool HelloWorld::paused() const { return dialogUp() || (bottomBar && !bottomBar->collapsed && !endGameShown); }

void HelloWorld::showHintWhenFree() {
    // The model says when the board has waited; the screen adds what only it knows: a dialog or
    // the result page over the board holds the hint back until it goes.
    const bool free = inputEnabled && !endGameShown && !dialogUp();
    if (!free) {
        hideHint();
        return;
    }
    // playEvents comes here on every frame, so a hint already lit must not be started again.
    if (!hinted_.empty() || hintCells_.empty()) return;
    hinted_ = hintCells_;
    for (int cell : hinted_) {
        if (TileNode* tile = tileInCell(cell)) tile->showHint();
    }
}

// Plays the waiting events in the order the attempt gave them. It is called after each step that
// may produce some: a selection, a frame's advance, leaving.
void HelloWorld::playEvents() {
    if (!attempt_ || !board_) return;
    namespace ev = level::event;
    SoundPlayer* sound = SoundPlayer::getInstance();
    for (const level::TimedEvent& timed : attempt_->takeEvents()) {
        std::visit(
            Overloaded{
                [&](const ev::Dealt&) {},
                [&](const ev::FigureMade& e) {
                    forgetHint();
                    sound->playSound(SoundNames::MOVE);
                    sdk::Analytics::getInstance().logEvent("GAME_EVENT", "ShapeCollected", std::to_string(e.figure), 1);
                },
                [&](const ev::SelectionFailed& e) {
                    forgetHint();
                    sound->playSound(SoundNames::FAIL_MOVE);
                    // An unjudged selection gives its tiles back at once. A judged one stays in
                    // drag_ until, for instance, LocksChanged reports no cell locked; with four
                    // cells held, touchDragEvent adds none and touchEndedEvent returns early.
                    if (!e.judged) dropDrag();
                },
                [&](const ev::LocksChanged& e) {
                    board_->setLocks(e.locked);
                    if (std::none_of(e.locked.begin(), e.locked.end(), [](bool locked) { return locked; })) {
                        dropDrag();
                        // The lesson is over: unlocked, so no longer greyed as locked.
                        if (tutorialOver_) board_->removeBlurAll();
                    }
                },
                [&](const ev::TilesCollected& e) {
                    forgetHint();
                    std::vector<int> identities;
                    for (const auto& tile : e.tiles) identities.push_back(tile.tile);
                    board_->collect(identities, targetOf(e.towardsMission));
                },
                [&](const ev::ColumnsRefilled& e) {
                    for (const auto& fall : e.falls) board_->fall(fall.tile, fall.to);
                    for (const auto& drop : e.drops) board_->drop(drop.tile, drop.cell, drop.code, drop.hidden);
                },
                [&](const ev::TilesChanged& e) {
                    for (const auto& change : e.changes) board_->recode(change.cell, change.code);
                },
                [&](const ev::RowsMatched&) {},
                [&](const ev::ScoreChanged& e) { starBar->addPoint(e.added); },
                [&](const ev::MissionProgressed& e) {
                    // A negative mission becomes a huge size_t in the cast, so this one comparison
                    // rejects it as well.
                    if (static_cast<size_t>(e.mission) < targetBars.size()) targetBars[static_cast<size_t>(e.mission)]->showCollected(e.collected);
                },
                [&](const ev::LimitChanged& e) {
                    if (e.cause == ev::LimitCause::RESTART) {
                        // A continue's grant: a new bar for the new limit.
                        timeBar->removeFromParent();
                        // addTimeBar overwrites timeBar, so the old bar has to leave its parent
                        // first or it would stay on the board with no pointer to it. The return
                        // below ends only this handler; the loop goes on to the next event.
                        addTimeBar(e.left);
                        return;
                    }
                    timeBar->showCount(e.left, changeOf(e.cause));
                },
                [&](const ev::LimitRunningLow&) { sound->playSound(SoundNames::CLOCK_LAST); },
                [&](const ev::HintAvailable& e) {
                    // Clearing hinted_ matters: if it stayed filled, showHintWhenFree would return
                    // early and leave the old cells lit.
                    hideHint();
                    hintCells_.assign(e.cells.begin(), e.cells.end());
                },
                [&](const ev::MissionsComplete&) {
                    endLesson();
                    inputEnabled = false;
                    timeBar->showCount(timeBar->count, TimeBar::Change::WON);
                    dropDrag();
                    // The action runs on this layer, so the stopAllActions in removeScene cancels
                    // a blur still waiting.
                    runAction(Sequence::create({DelayTime::create(kBlurDelay), CallFunc::create([this] {
                                                    if (board_) board_->blurAll();
                                                })}));
                },
                [&](const ev::LimitReached&) {
                    endLesson();
                    inputEnabled = false;
                    dropDrag();
                },
                [&](const ev::EndingStarted&) { endGameAnimations(); },
                [&](const ev::Ended& e) {
                    showEndGame(e.won, e.score, e.stars, e.left);
                    inputEnabled = true;
                },
                [&](const ev::Continued&) {},
                [&](const ev::TutorialStep& e) { showTutorialStep(e.step); },
                [&](const ev::TutorialHand& e) {
                    // Greys the tiles that are not active before the hand is drawn. LocksChanged
                    // lifts the greying once every cell is unlocked and showTutorialStep has set
                    // tutorialOver_, which a step above 14 does.
                    for (TileNode* tile : board_->tiles()) {
                        if (!tile->isActive) tile->blur();
                    }
                    drawShapes(e.step);
                },
            },
            timed.event);
    }
    // Done once after the whole batch, so a hint offered and then forgotten within it never
    // flashes up.
    showHintWhenFree();
}

void HelloWorld::askToLeave() {
    if (dialogUp()) return;
    // Once the level is decided (won, or counting down to its end) leaving loses nothing more;
    // a designer's test play is nobody's progress.
    if (!attempt_ || attempt_->phase() != level::Phase::PLAYING || openedFromDesigner != 0) {
        quitGame();
        return;
    }
    // The question is this layer's child: it cannot outlive the layer, and must not hold it.
    LeaveLevelView::showOn(this, [this] { quitGame(); });
}

void HelloWorld::bottomBarItemClicked(int tag) {
    if (tag == BottomBar::kGameLeaveTag) {
        askToLeave();
    } else if (tag == 1) {
        SoundPlayer::getInstance()->toggleSound();
        bottomBar->setSound();
    } else if (tag == BottomBar::kGameSettingsTag) {
        SettingsView::showOn(this, [this] {
            for (TileNode* tile : tiles()) tile->refreshSymbol();
        });
    }
}

void HelloWorld::onBottomBarButton(const KeloButton& button) { bottomBarItemClicked(button.getTag()); }

void HelloWorld::quitGame() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    // The action runs on the scene, since removeScene stops the layer's own actions. Going through
    // an action lets the calling button or dialog callback finish first, and the RefPtr keeps the
    // layer alive until then. If two such actions get queued, the second finds attempt_ empty and
    // does nothing.
    RefPtr<HelloWorld> self(this);
    running->runAction(Sequence::create({MoveBy::create(0, {0, 0}), CallFunc::create([self] { self->removeScene(); })}));
}

void HelloWorld::removeScene() {
    if (!attempt_) return;  // already left
    // Left during the winning count-down (the back key): the level was won all the same.
    attempt_->leave();
    // Leaving can add last events, and playEvents does nothing without an attempt, so they are
    // played before the reset below.
    playEvents();
    finishAttempt();
    stopAllActions();
    unscheduleUpdate();
    inputEnabled = false;
    // Taken while attempt_ still exists. After the reset, update, playEvents and the touch
    // handlers return early on the null pointer.
    leftWith_ = snapshot();
    attempt_.reset();
    if (openedFromDesigner == 1) {
        Director::getInstance()->popScene();
    } else {
        Director::getInstance()->replaceScene(TransitionFlipX::create(0.5f, LevelMenuScene::createScene()));
    }
}
