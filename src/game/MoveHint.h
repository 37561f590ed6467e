#pragma once
// MoveHint: after a while without a move on a running board, one move the board offers is
// shown by its four tiles pulsing, until the next touch anywhere.
//
// The board runs when the level takes input, no end-of-level page or dialog (a PopupView in
// the running scene) is up and every tile takes touches again (the turn's steps and a cascade
// hold tiles locked). Idle time counts only while it runs, and any touch, a locked turn or a
// dialog starts it again from nothing. The hint reads the board and never changes it.
//
// A node of the game layer: its per-frame update keeps the time, so it stops with the scene.
// The delay is the setting "hint_delay_seconds" (a whole number; 0 turns the hint off).
#include <functional>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/Node.h"

class TileManager;
class TileNode;

class MoveHint : public engine::Node {
public:
    static constexpr int kDefaultDelaySeconds = 5;

    // `board` outlives the hint or is cleared with forgetBoard; `boardTakesInput` tells whether
    // the level takes input and no end-of-level page is up.
    static MoveHint* create(TileManager* board, std::function<bool()> boardTakesInput);
    // The setting, or the default when it is missing or negative.
    static float delayFromSettings();

    void update(float dt) override;
    // Takes the pulse away and starts the idle time again.
    void touched();
    // The board is going: nothing is read from it again.
    void forgetBoard();

    // The tiles pulsing now, in the move's cell order; empty while no hint shows.
    const std::vector<TileNode*>& shownTiles() const { return shown_; }
    float delaySeconds = kDefaultDelaySeconds;

private:
    bool boardRunning() const;
    void show();
    void hide();

    TileManager* board_ = nullptr;
    std::function<bool()> boardTakesInput_;
    float idle_ = 0;
    std::vector<TileNode*> shown_;
    std::shared_ptr<engine::EventListenerTouchOneByOne> touchListener_;
};
