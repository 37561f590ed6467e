#pragma once
// TileManager: the rules of the board while a level is played. It lists the board's tiles in board
// order, builds the selection from touches, has it judged by the shape detector, removes
// collected tiles (they fly to a target), lets the survivors fall, refills each column from the
// level's tile table, clears rows of one kind, advances poisoned tiles and re-deals the board when
// no move is left. Outcomes go to `delegate`; the game scene decides the timing between steps.
//
// Board order (board/BoardGeometry.h): entry i of allTiles is the cell (columnOf(i), rowOf(i)),
// columns from the left, rows from the bottom. Every tile's gridPosition equals its place in the
// list and its homePosition is the centre of that cell; removeUsedObjects keeps both true.
//
// The rules that need no nodes (rows of one kind, the move search, the bot's planning) work on a
// board::Grid; grid() reads one from the tiles whenever it is asked, so it is in step with them
// whoever changed a tile. A board that is not fully dealt (fewer than board::kCells tiles) has no
// rows, needs no re-deal and removes nothing.
//
// Ownership and lifetime:
// - The tiles belong to the board layer (they are its children); the manager only lists them, so
//   they must outlive every call into the manager.
// - The manager schedules nothing that refers to itself or to the delegate: flights, fades and
//   drops run as actions on their own nodes and capture only those nodes. Destroying the manager
//   is therefore safe at any moment of a turn, even inside a delegate call; pending animations
//   simply finish (or die with the board layer).
// - Points are in the coordinates of the layer that holds the tiles; flight targets in those of
//   `flightLayer` (the same layer unless one is set).
#include <memory>
#include <string>
#include <vector>

#include "board/Grid.h"
#include "game/TileManagerDelegate.h"
#include "game/TileNode.h"
#include "content/GameLevelDynamic.h"
#include "engine/Types.h"

class TileManager {
public:
    std::vector<GameLevelDynamic*> dynamicObjects;  // the level's table; the records are the level's
    int tutorialShapeCount = 0;
    std::vector<std::string> objectNames;  // distinct object names of the table, sorted by byte value
    bool tutorialMode = false;
    std::vector<TileNode*> allTiles;     // board order
    std::vector<TileNode*> activeTiles;  // the selection, in touch order, at most 4
    TileManagerDelegate* delegate = nullptr;
    // Where collected tiles fly: a layer above the tiles' own when that one clips them to the
    // board. Null: the tiles' own layer. Must outlive the manager's calls, as the tiles do.
    engine::Node* flightLayer = nullptr;

    // An empty table is logged here; every tile drawn from it is then a plain apple.
    explicit TileManager(const std::vector<GameLevelDynamic*>& dynamicObjectList);

    // A touch move at `location`: selects the first unlocked tile under it; the fourth resolves
    // the selection. Ignored while four tiles are selected.
    void tilesTouched(const engine::Vec2& location);
    // Judges the four selected tiles and reports: activeTilesChecksValues, then shapeCollected
    // (and on the tutorial board tutorialObjectDrawn) or activeTilesFailed, then
    // activeTilesEndedCheckingValues. The selection stays until tileShapeDecided.
    void activeTilesReached();
    // A touch ended: fewer than four tiles selected are dropped and reported as a failure; with
    // four it does nothing. The location is not used.
    void tilesTouchEnded(const engine::Vec2& location);
    // Deselects and forgets the selection (after a turn; clearActiveTiles when the time runs out).
    void tileShapeDecided();
    void clearActiveTiles();

    // Every selected tile flies to `target` and comes back as a top cell of its column, drawn from
    // the table; the survivors fall. Reported column by column from the left, bottom to top.
    // On the tutorial board the removed tiles stay, invisible, with their old code.
    void removeUsedObjects(const engine::Vec2& target);
    // The flight of one removed tile: a copy of its picture flies to `target` (a rotten one off
    // the screen at the bottom left) and is removed; the collection is reported at once.
    void animateSpriteToPoint(TileNode* tile, const engine::Vec2& target);
    // Selects every row of one kind and reports whether there was one. The target is not used.
    void markSameColorLines(const engine::Vec2& target);
    // Every poisoned tile moves on to the next kind of objectNames (after the last, the first).
    void changePoisonClassObjects();
    // A new tile class code drawn from the table (see GameLevelDynamic::pickForRoll).
    int giveRandomTileClass();
    // When no move is left: every tile gets a new code and the rows are checked again. Returns
    // whether there was a move before.
    bool checkMoveAvailible();
    // Whether four tiles of one kind form a figure anywhere (board/MoveSearch.h).
    bool isMoveAvailible();

    // The board as values: every tile's code and lock (a tile that takes no touches is locked).
    board::Grid grid() const;

private:
    // Calls the delegate, if any, and tells whether the manager survived the call.
    template <class Call>
    bool notify(Call call);
    void dropSelection();
    bool isDealt() const;
    // Selected tiles of one column, bottom to top, recycled into its top cells.
    bool rebuildColumn(int column, const engine::Vec2& target, std::vector<TileNode*>& newOrder);

    // Expires with the manager; a delegate call may destroy it.
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
};
