// [SECTION] end of level: the limit running out, missions done, the dialog, the continue.
#include "game/HelloWorld.h"

#include <algorithm>

#include "game/BoardView.h"
#include "level/LevelSession.h"
#include "content/LevelLabel.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "player/Player.h"
#include "player/PlayerLevelInfo.h"
#include "scores/Deal.h"
#include "scores/ResultReports.h"
#include "scores/SeedBook.h"
#include "sdk/analytics/Analytics.h"
#include "services/Localization.h"
#include "services/SoundPlayer.h"
#include "ui/BottomBar.h"
#include "ui/EndGameView.h"
#include "ui/GemBar.h"
#include "ui/LifeBar.h"
#include "ui/LifeFillView.h"
#include "ui/WarningView.h"
#include "widgets/AppConstants.h"
#include "widgets/ScreenSpace.h"
#include "widgets/WidgetBuilder.h"

using namespace engine;

namespace {
constexpr float kSlide = 0.4f;

// How far `node` must move along y (up for a positive direction) to leave the screen completely,
// in its parent's points. Twice its height (the old distance) is not enough on a screen taller
// than the design, whose edges lie beyond the board area's.
float distanceOffScreen(const Node* node, float direction) {
    const Rect drawn = screenspace::drawnBox(node);
    const Rect screen = screenspace::visibleRect();
    const float from = direction > 0 ? drawn.getMinY() : drawn.getMaxY();
    const float to = direction > 0 ? screen.getMaxY() : screen.getMinY();
    if ((to - from) * direction <= 0) return 0;
    const Node* parent = node->getParent();
    if (!parent) return to - from;
    return parent->convertToNodeSpace({0, to}).y - parent->convertToNodeSpace({0, from}).y;
}
}  // namespace

void HelloWorld::endGameAnimations() {
    if (board_) board_->blurAll();
}

void HelloWorld::runOutTheLimit() {
    if (!attempt_) return;
    // Far enough for any limit: every idle move of a MOVE level, every second of a TIME level.
    const level::Micros until = attempt_->now() + level::toMicros(6.0 * (level->gameTypeCount + 2));
    while (attempt_->phase() == level::Phase::PLAYING && attempt_->now() < until) {
        const std::optional<level::Micros> due = attempt_->nextDue();
        if (!due) break;
        attempt_->advanceTo(*due);
    }
    playEvents();
}

void HelloWorld::playInputs(const level::AttemptRecord& record) {
    if (!attempt_) return;
    for (const level::Input& input : record.inputs) {
        if (input.kind != level::Input::Kind::SELECT) break;  // a continue or leaving is the player's, on the page
        attempt_->advanceTo(input.at);
        attempt_->select(input.cells);
    }
    playEvents();
}

void HelloWorld::showEndGame(bool won, int score, int stars, bool left) {
    SoundPlayer::getInstance()->stopPlayingSound();
    if (left) {
        if (won) recordWin(score, stars);
        return;
    }
    endGameShown = true;
    if (endGameView) return;
    finishAttempt();

    const float W = boardWidth(), H = boardHeight();
    // It slides in from just beyond the screen's left edge, which on a wide screen is further
    // left than one board width.
    const float dialogWidth = W * 0.95f;
    const float startX = std::min(-W * 0.5f, screenspace::visibleRectIn(boardArea).getMinX() - dialogWidth * 0.5f);
    endGameView = WidgetBuilder<EndGameView>::create()
                      .setBounds({0.5f, 0.5f}, {startX, H * 0.5f}, {dialogWidth, W * (won ? 1.24f : 1.4f)})
                      .addToParent(boardArea);
    // The level's loop gives way to the ending's own sound; a continue starts it again.
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->stopMusic(SoundNames::LEVEL_MUSIC);
    sound->playSound(won ? SoundNames::WIN : SoundNames::LOSE);
    if (won) {
        endGameView->fillForSuccess([this](KeloButton&) { onSuccessPageButton(); }, stars, score, level);
        recordWin(score, stars);
    } else {
        sdk::Analytics::getInstance().logEvent("GAME_EVENT", "LevelFail", levelLabel(level->mapId, level->levelId), 1);
        const level::Snapshot model = attempt_->snapshot();
        endGameView->fillForFailure([this](KeloButton& button) { onFailurePageButton(button); }, this, level,
                                    model.collected, model.continueAvailable);
        timeBar->runAction(MoveBy::create(kSlide, {0, distanceOffScreen(timeBar, 1)}));
        starBarHome_ = starBar->getPosition();
        starBar->runAction(MoveBy::create(kSlide, {0, distanceOffScreen(starBar, 1)}));
        lifeBar = WidgetBuilder<LifeBar>::create().setBounds({0.5f, 0.5f}, {H * 0.13f, H * 0.94f}, {H * 0.25f, H * 0.0833f})
                      .addToParent(boardArea);
        lifeBar->initOptions([this](KeloButton&) { onLifeBarButton(); });
        gemBar = WidgetBuilder<GemBar>::create().setBounds({0.5f, 0.5f}, {W - H * 0.13f, H * 0.94f}, {H * 0.25f, H * 0.0833f})
                     .addToParent(boardArea);
        gemBar->initOptions();
    }

    const float slide = getContentSize().width;
    for (TargetBar* bar : targetBars) bar->runAction(MoveBy::create(kSlide, {slide, 0}));
    // The tiles go with their clip, which would otherwise cut them off at the board's old edge.
    boardClip->runAction(MoveBy::create(kSlide, {slide, 0}));
    boardFrame->runAction(MoveBy::create(kSlide, {slide, 0}));
    endGameView->runAction(MoveTo::create(kSlide, {W * 0.5f, H * 0.5f}));
    bottomBarHome_ = bottomBar->getPosition();
    bottomBar->runAction(MoveBy::create(kSlide, {0, distanceOffScreen(bottomBar, -1)}));
}

void HelloWorld::recordWin(int score, int stars) {
    sdk::Analytics::getInstance().logEvent("GAME_EVENT", "LevelSuccess", levelLabel(level->mapId, level->levelId), stars);
    Player* player = Player::getInstance();
    player->addLife(1, false);
    if (openedFromDesigner != 0) return;
    const level::AttemptRecord record = attempt_->record();
    const std::optional<scores::Deal> deal = scores::SeedBook::getInstance().dealOf(record.seed);
    // The daily challenge is nobody's progress: it opens nothing and keeps no level entry.
    if (!deal || deal->daily.empty()) {
        player->addLevel(std::make_unique<PlayerLevelInfo>(level->mapId, level->levelId, stars, score));
    }
    if (relaxedAttempt_) {
        if (endGameView) endGameView->setResultLine(Localization::getInstance()->localize("NOT_RANKED_RELAXED"));
        return;
    }
    // The page hears the server's answer while it is up; a late answer finds it gone.
    RefPtr<EndGameView> page(endGameView);
    const scores::Verdict sent = scores::ResultReports::getInstance().reportWin(
        level->mapId, level->levelId, score, record, [page](const scores::Verdict& verdict) {
            if (!page || !page->getParent()) return;
            if (verdict.kind == scores::Verdict::Kind::RANKED || verdict.kind == scores::Verdict::Kind::UNRANKED) {
                page->showServerResult(verdict.score, verdict.stars);
            }
            page->setResultLine(scores::lineOf(verdict));
        });
    if (!page) return;
    // Known at once: a deal made here never ranks, and a report that cannot go now waits.
    if (!deal || !deal->fromServer) {
        page->setResultLine(Localization::getInstance()->localize(scores::kPlayedOfflineKey));
    } else if (sent.kind == scores::Verdict::Kind::HELD) {
        page->setResultLine(scores::lineOf(sent));
    }
}

void HelloWorld::finishAttempt() {
    if (options_.attemptFinished) options_.attemptFinished(snapshot());
}

void HelloWorld::continueGame(int kind) {
    if (!attempt_ || !attempt_->continueWith(kind)) return;
    endGameShown = false;
    sdk::Analytics::getInstance().logEvent("GAME_EVENT", "ContinueGame",
                                           levelLabel(level->mapId, level->levelId) + "_" + level->gameType, kind);
    if (endGameView) endGameView->removeFromParent(true);
    endGameView = nullptr;
    SoundPlayer::getInstance()->playMusic(SoundNames::LEVEL_MUSIC);
    bottomBar->runAction(MoveTo::create(kSlide, bottomBarHome_));
    starBar->runAction(MoveTo::create(kSlide, starBarHome_));
    if (lifeBar) lifeBar->removeFromParent(false);
    if (gemBar) gemBar->removeFromParent(false);
    lifeBar = nullptr;
    gemBar = nullptr;
    inputEnabled = true;

    const float slide = getContentSize().width;
    for (TargetBar* bar : targetBars) bar->runAction(MoveBy::create(kSlide, {-slide, 0}));
    if (board_) board_->removeBlurAll();
    boardClip->runAction(MoveBy::create(kSlide, {-slide, 0}));
    boardFrame->runAction(MoveBy::create(kSlide, {-slide, 0}));
    // The old bar stays off the screen with the failure page: the grant brings a new one.
    playEvents();
}

void HelloWorld::onSuccessPageButton() { quitGame(); }

void HelloWorld::onFailurePageButton(const KeloButton& button) {
    if (button.getTag() != 1) {
        quitGame();
        return;
    }
    if (Player::getInstance()->gameInfo().lives == 0) {
        WarningView::showOn(this, WarningType::NO_LIFE);
        return;
    }
    // Trying a test play again is still a test play: it must record nothing and lead back to the
    // level designer.
    Director::getInstance()->replaceScene(
        TransitionFlipX::create(0.5f, HelloWorld::createScene(level, openedFromDesigner, options_)));
}

void HelloWorld::onLifeBarButton() { LifeFillView::showOn(boardArea); }

GameSnapshot HelloWorld::snapshot() const {
    if (!attempt_) return leftWith_;
    GameSnapshot shot;
    if (level) {
        shot.mapId = level->mapId;
        shot.levelId = level->levelId;
    }
    const level::Snapshot model = attempt_->snapshot();
    shot.score = model.score;
    shot.stars = model.stars;
    shot.won = model.won;
    shot.limitLeft = model.limitLeft;
    shot.ended = model.phase == level::Phase::ENDED;
    shot.boardHash = model.boardHash();
    return shot;
}
