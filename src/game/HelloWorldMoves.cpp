// [SECTION] moves: the move cycle, the cascade of rows of one kind, leaving the level.
#include "game/HelloWorld.h"
#include "game/MoveHint.h"

#include "game/TurnPacing.h"
#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "sdk/analytics/Analytics.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "ui/LevelMenuScene.h"
#include "widgets/KeloButton.h"

using namespace engine;

namespace {
constexpr int kPointsPerTile = 3;
}  // namespace

void HelloWorld::activeTilesChecksValues() { deactivateListeners(); }

void HelloWorld::activeTilesFailed() { SoundPlayer::getInstance()->playSound(SoundNames::FAIL_MOVE); }

void HelloWorld::shapeCollected(int shape) {
    ++progress.shapesMade;
    offerToMissions(gameMissionType::COLLECT_SHAPE, shape);
    sdk::Analytics::getInstance().logEvent("GAME_EVENT", "ShapeCollected", std::to_string(shape), 1);
}

void HelloWorld::activeTilesEndedCheckingValues(bool ok) {
    const TurnPacing pacing(this);
    if (!ok) {
        pacing.afterFailure([this] { activateListeners(); });
        return;
    }
    SoundPlayer::getInstance()->playSound(SoundNames::MOVE);
    shapePending_ = true;
    pacing.afterShape([this] { collapseShape(); }, [this] { collapseLines(); }, [this] { activateListeners(); });
}

void HelloWorld::collapseShape() {
    if (!tileManager) return;
    shapePending_ = false;
    // A mission finished by these tiles wins with this move not yet counted.
    removingShape_ = true;
    tileManager->removeUsedObjects(collectedTilesTarget());
    removingShape_ = false;
    timeBar->decreaseMoveCount();
    tileManager->changePoisonClassObjects();
}

void HelloWorld::objectWithTileClassCollected(int tileClass) {
    if (tilecode::isRotten(tileClass)) return;
    addPoints(kPointsPerTile);
    offerToMissions(gameMissionType::COLLECT_OBJECT, tileClass);
}

void HelloWorld::addPoints(int points) {
    progress.score += points;
    progress.stars = levelrules::starsFor(progress.score, levelrules::starThresholds(level->starPointList));
    starBar->addPoint(points);
}

void HelloWorld::offerToMissions(const std::string& missionType, int value) {
    // A finishing mission calls targetFinished from inside setCollectedTotal, before the next
    // mission is offered anything.
    for (size_t k = 0; k < targetBars.size(); ++k) {
        const GameMission& mission = *level->missionList[k];
        if (!levelrules::offerCounts(mission, missionType, value)) continue;
        if (progress.countFor(k, mission.missionCount)) targetBars[k]->setCollectedTotal(progress.collected[k]);
    }
}

void HelloWorld::collapseLines() {
    if (tileManager) tileManager->markSameColorLines(starBar->getCenter());
}

void HelloWorld::sameColorLinesCleared() {
    if (!tileManager) return;
    tileManager->removeUsedObjects(collectedTilesTarget());
    TurnPacing(this).afterRowsCleared([this] { collapseLines(); });
}

void HelloWorld::sameColorLinesFinishedClear() {
    if (tileManager) tileManager->checkMoveAvailible();
}

void HelloWorld::bottomBarItemClicked(int tag) {
    if (tag == 2) {
        quitGame();
    } else if (tag == 1) {
        SoundPlayer::getInstance()->toggleSound();
        bottomBar->setSound();
    }
}

void HelloWorld::onBottomBarButton(const KeloButton& button) { bottomBarItemClicked(button.getTag()); }

void HelloWorld::quitGame() {
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running) return;
    RefPtr<HelloWorld> self(this);
    running->runAction(Sequence::create({MoveBy::create(0, {0, 0}), CallFunc::create([self] { self->removeScene(); })}));
}

void HelloWorld::removeScene() {
    if (!tileManager) return;  // already left
    // Left during the winning count-down (the back key): the level was won all the same.
    if (progress.won && !progress.ended) settleWinNow();
    if (!endGameView) lastSnapshotSlot() = snapshot();
    // Pending steps of the move cycle are actions on this layer: stop them before the board goes.
    stopAllActions();
    tileManager->delegate = nullptr;
    if (moveHint) moveHint->forgetBoard();
    delete tileManager;
    tileManager = nullptr;
    inputEnabled = false;
    timeBar->stopTimer();
    timeBar->delegate = nullptr;
    for (TargetBar* bar : targetBars) bar->delegate = nullptr;
    if (openedFromDesigner == 1) {
        Director::getInstance()->popScene();
    } else {
        Director::getInstance()->replaceScene(TransitionFlipX::create(0.5f, LevelMenuScene::createScene()));
    }
}
