#include "game/MoveHint.h"

#include "board/MoveSearch.h"
#include "game/TileManager.h"
#include "game/TileNode.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "widgets/PopupView.h"

namespace {

constexpr const char* kDelaySetting = "hint_delay_seconds";

bool dialogUp() {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return false;
    for (const engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<const PopupView*>(child) && child->isVisible()) return true;
    }
    return false;
}

}  // namespace

MoveHint* MoveHint::create(TileManager* board, std::function<bool()> boardTakesInput) {
    auto* hint = new MoveHint();
    hint->autorelease();
    hint->board_ = board;
    hint->boardTakesInput_ = std::move(boardTakesInput);
    hint->delaySeconds = delayFromSettings();
    // Asked before the board's own listener (the hint is drawn above it) and never claims the
    // touch, so the drag goes on to the board as if the hint were not there.
    hint->touchListener_ = engine::EventListenerTouchOneByOne::create();
    hint->touchListener_->onTouchBegan = [hint](engine::Touch*, engine::Event*) {
        hint->touched();
        return false;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(hint->touchListener_,
                                                                                                 hint);
    hint->scheduleUpdate();
    return hint;
}

float MoveHint::delayFromSettings() {
    const int seconds = engine::Settings::getInstance().getInt(kDelaySetting, kDefaultDelaySeconds);
    return static_cast<float>(seconds < 0 ? kDefaultDelaySeconds : seconds);
}

bool MoveHint::boardRunning() const {
    if (!board_ || !boardTakesInput_ || !boardTakesInput_() || dialogUp()) return false;
    for (const TileNode* tile : board_->allTiles) {
        if (!tile->isActive || tile->selected) return false;
    }
    return true;
}

void MoveHint::update(float dt) {
    if (delaySeconds <= 0 || !boardRunning()) {
        touched();
        return;
    }
    if (!shown_.empty()) return;
    idle_ += dt;
    if (idle_ >= delaySeconds) show();
}

void MoveHint::show() {
    const std::optional<MoveSearch::Move> move = MoveSearch::findMove(board_->grid());
    // No move: the board deals anew by itself at the end of the turn; nothing to show meanwhile.
    if (!move) return;
    for (const int cell : *move) shown_.push_back(board_->allTiles[static_cast<size_t>(cell)]);
    for (TileNode* tile : shown_) tile->showHint();
}

void MoveHint::hide() {
    for (TileNode* tile : shown_) tile->hideHint();
    shown_.clear();
}

void MoveHint::touched() {
    hide();
    idle_ = 0;
}

void MoveHint::forgetBoard() {
    hide();
    board_ = nullptr;
}
