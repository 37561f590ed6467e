#pragma once
// What the end-game dialog tells the game scene that put it up (EndGameView::fillForFailure).
class EndGameViewDelegate {
public:
    virtual ~EndGameViewDelegate() = default;
    // A continue offer was paid for (or its video watched): resume the level. kind is 1 for the
    // rewarded video, 2 for the small gem pack and 3 for the large one; the gems are already
    // taken.
    virtual void continueGame(int kind) = 0;
};
