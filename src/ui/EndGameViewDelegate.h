#pragma once
// What the end-game dialog tells the game scene that put it up. The scene hands itself to
// EndGameView::fillForFailure as a plain node (it is the responder of the page's buttons too),
// so the scene class must also derive from this interface for a continue to reach it.
class EndGameViewDelegate {
public:
    virtual ~EndGameViewDelegate() = default;
    // A continue offer was paid for (or its video watched): resume the level. kind is 1 for the
    // rewarded video, 2 for the small gem pack and 3 for the large one; the gems are already
    // taken.
    virtual void continueGame(int kind) = 0;
};
