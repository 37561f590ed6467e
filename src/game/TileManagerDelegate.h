#pragma once
// TileManagerDelegate: what the board reports to whoever paces a turn (the game scene).
//
// Every call is made synchronously from inside a TileManager operation, on the main thread; the
// board never schedules a call for later, so a delegate that is gone cannot be reached by a
// pending flight, fade or drop. A delegate may clear `TileManager::delegate` or even destroy the
// manager inside any call: the manager notices and makes no further call.
//
// The delegate is never deleted through this interface (the scene is owned by the node tree), so
// the destructor is protected and the table holds exactly the eight operations below.
class TileManagerDelegate {
public:
    // A fourth tile joined the selection; the scene locks the tiles until the turn is over.
    virtual void activeTilesChecksValues() = 0;
    // Last call of a selection of four: true when it formed a shape.
    virtual void activeTilesEndedCheckingValues(bool shapeFound) = 0;
    // Four tiles formed no shape (before activeTilesEndedCheckingValues(false)), or a touch ended
    // with fewer than four tiles (after they were deselected).
    virtual void activeTilesFailed() = 0;
    // One removed tile starts its flight; `tileClass` is the code it had (rotten ones included).
    virtual void objectWithTileClassCollected(int tileClass) = 0;
    // Four tiles formed the shape with this code (25 to 29).
    virtual void shapeCollected(int shape) = 0;
    // markSameColorLines selected at least one row of one kind.
    virtual void sameColorLinesCleared() = 0;
    // markSameColorLines found no row of one kind.
    virtual void sameColorLinesFinishedClear() = 0;
    // Tutorial board only: the number of shapes drawn so far (1, 2, ...).
    virtual void tutorialObjectDrawn(int shapesDrawn) = 0;

protected:
    ~TileManagerDelegate() = default;
};
