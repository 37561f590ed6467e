/*
 * Gathers touched tiles into a selection, reports the detector's verdict, and rebuilds the columns
 * when the marked tiles are to go. tilesTouched leads into activeTilesReached at the fourth tile;
 * after that the caller sets the pace. removeUsedObjects goes by each tile's own selected flag, so
 * it has to run before tileShapeDecided clears the flags of the selection. Each report may destroy
 * the manager, so code that goes on after one first checks that it survived.
 */
#include "game/TileManager.h"

#include <algorithm>
#include <set>

#include "game/CellLayout.h"
#include "board/MoveSearch.h"
#include "board/TileDetector.h"
#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "widgets/WidgetBuilder.h"

namespace {

using engine::Vec2;

constexpr std::size_t kSelectionSize = 4;

// A copy of the tile's picture flies from the tile along a curve that first swings 20 points to
// the left, grows and shrinks on the way, fades and removes itself. It lives on `layer`, so it
// dies with the board; the manager is not involved after this call.
void launchFlight(engine::Node* layer, const TileNode& tile, const Vec2& target) {
    using namespace engine;
    // A tile's position is in its parent's coordinates; when the flight layer is another node it
    // goes through world space, or the copy would start in the wrong place.
    const Node* tiles = tile.getParent();
    const Vec2 start = tiles == layer ? tile.getPosition() : layer->convertToNodeSpace(tiles->convertToWorldSpace(tile.getPosition()));
    Sprite* image = WidgetBuilder<Sprite>::create(convertenum::dynamicObjectImageNameFromClass(tile.tileClass), true)
                        .setBounds({0.5f, 0.5f}, start, tile.getContentSize())
                        .addToParent(layer);
    // A rotten tile counts for nothing: it leaves the screen at the bottom left instead.
    const Vec2 destination = tilecode::isRotten(tile.tileClass) ? Vec2(0, -image->getContentSize().height) : target;
    const Vec2 from = image->getPosition();
    const BezierConfig path{{from.x - 20, from.y}, {from.x - 20, destination.y}, destination};
    image->runAction(Sequence::create({BezierTo::create(0.5f, path), FadeOut::create(0.05f),
                                       CallFunc::create([image] { image->removeFromParent(); })}));
    // Growing for 0.2 and shrinking for 0.3 seconds fills the 0.5 seconds of the curve, so the
    // copy is at its smallest on arrival.
    image->runAction(Sequence::create({ScaleTo::create(0.2f, 1.6f), ScaleTo::create(0.3f, 0.6f)}));
}

// The tutorial board moves nothing: tiles are put into their new cells at once.
void placeAt(TileNode* tile, const Vec2& position, const Vec2& cell) {
    tile->gridPosition = cell;
    tile->homePosition = position;
    tile->setPosition(position);
}

}  // namespace

TileManager::TileManager(const std::vector<GameLevelDynamic*>& dynamicObjectList) : dynamicObjects(dynamicObjectList) {
    // The set drops duplicates and sorts, which fixes the cycle poisoned tiles follow. The list is
    // empty only when the table is.
    std::set<std::string> names;
    for (const GameLevelDynamic* entry : dynamicObjects) names.insert(entry->objectName);
    objectNames.assign(names.begin(), names.end());
    if (dynamicObjects.empty()) engine::log("BOARD: the level's tile table is empty; new tiles are plain apples");
}

template <class Call>
bool TileManager::notify(Call call) {
    // The weak pointer is a local copy, so it can still be asked after the call has destroyed the
    // manager and its members.
    const std::weak_ptr<const bool> alive = lifetime_;
    if (delegate) call(*delegate);
    // Nothing of `this` may be read from here on unless it is still alive.
    return !alive.expired();
}

bool TileManager::isDealt() const { return allTiles.size() == static_cast<std::size_t>(board::kCells); }

board::Grid TileManager::grid() const {
    board::Grid grid;
    grid.locked.fill(true);  // a cell not dealt yet has no tile to touch
    const std::size_t count = std::min(allTiles.size(), grid.codes.size());
    // Codes and locks are filled from the start of board order; cells beyond the dealt tiles stay
    // locked.
    for (std::size_t i = 0; i < count; ++i) {
        grid.codes[i] = allTiles[i]->tileClass;
        grid.locked[i] = !allTiles[i]->isActive;
    }
    return grid;
}

// [SECTION] Selection

void TileManager::tilesTouched(const Vec2& location) {
    if (activeTiles.size() >= kSelectionSize) return;
    auto touched = std::find_if(allTiles.begin(), allTiles.end(), [&](const TileNode* tile) {
        return tile->isActive && tile->getBoundingBox().containsPoint(location);
    });
    if (touched == allTiles.end()) return;
    TileNode* tile = *touched;
    tile->setSelected(true);
    // A finger resting on a tile reports it again and again; the search keeps it from counting
    // twice towards the four.
    if (std::find(activeTiles.begin(), activeTiles.end(), tile) == activeTiles.end()) activeTiles.push_back(tile);
    if (activeTiles.size() == kSelectionSize) activeTilesReached();
}

void TileManager::activeTilesReached() {
    // A false result means the manager is gone, so activeTiles must not be read for the verdict.
    // Later steps use local copies of the shape and the count for the same reason.
    if (!notify([](TileManagerDelegate& d) { d.activeTilesChecksValues(); })) return;
    const int shape = TileDetector::checkTetrisObjects(activeTiles);
    if (tutorialMode && shape != 0) {
        const int shapesDrawn = ++tutorialShapeCount;
        if (!notify([shape](TileManagerDelegate& d) { d.shapeCollected(shape); })) return;
        if (!notify([shapesDrawn](TileManagerDelegate& d) { d.tutorialObjectDrawn(shapesDrawn); })) return;
        notify([](TileManagerDelegate& d) { d.activeTilesEndedCheckingValues(true); });
        return;
    }
    const bool reported = shape == 0 ? notify([](TileManagerDelegate& d) { d.activeTilesFailed(); })
                                     : notify([shape](TileManagerDelegate& d) { d.shapeCollected(shape); });
    if (!reported) return;
    notify([shape](TileManagerDelegate& d) { d.activeTilesEndedCheckingValues(shape != 0); });
}

void TileManager::tilesTouchEnded(const Vec2&) {
    // Four tiles are already judged and stay selected for the removal. Any smaller number counts
    // as a failure, even none, as when the touch hit no tile.
    if (activeTiles.size() == kSelectionSize) return;
    dropSelection();
    notify([](TileManagerDelegate& d) { d.activeTilesFailed(); });
}

void TileManager::tileShapeDecided() { dropSelection(); }

void TileManager::clearActiveTiles() { dropSelection(); }

void TileManager::dropSelection() {
    for (TileNode* tile : activeTiles) tile->setSelected(false);
    activeTiles.clear();
}

// [SECTION] Removal and refill

void TileManager::removeUsedObjects(const Vec2& target) {
    if (!isDealt()) return;
    // The new list is built aside and swapped in after the last column, because rebuildColumn
    // still looks tiles up by their old index. Columns from the left, each from the bottom, give
    // board order again.
    std::vector<TileNode*> newOrder;
    newOrder.reserve(allTiles.size());
    for (int column = 0; column < board::kSide; ++column) {
        if (!rebuildColumn(column, target, newOrder)) return;
    }
    allTiles = std::move(newOrder);
}

bool TileManager::rebuildColumn(int column, const Vec2& target, std::vector<TileNode*>& newOrder) {
    // Survivors keep their order and close the gaps from the bottom; removed tiles go on top. With
    // rows 1 and 2 removed, the tile of row 3 lands in row 1, row 4 in row 2, and the two removed
    // ones take the top two cells.
    std::vector<Vec2> cellCentres;
    std::vector<TileNode*> kept;
    std::vector<TileNode*> removed;
    for (int row = 0; row < board::kSide; ++row) {
        TileNode* tile = allTiles[static_cast<std::size_t>(board::indexOf(column, row))];
        // The centres are copied before anything moves, since placing a tile overwrites its
        // homePosition.
        cellCentres.push_back(tile->homePosition);
        if (tile->selected) {
            removed.push_back(tile);
            tile->hideSprite();
        } else {
            kept.push_back(tile);
        }
    }
    int row = 0;
    for (TileNode* tile : kept) {
        const Vec2 cell = board::gridPositionOf(column, row);
        if (tutorialMode) {
            placeAt(tile, cellCentres[row], cell);
        } else {
            tile->moveDown(cellCentres[row], cell);
        }
        newOrder.push_back(tile);
        ++row;
    }
    for (TileNode* tile : removed) {
        const std::weak_ptr<const bool> alive = lifetime_;
        // The flight comes before the rebirth: it copies the tile's picture and place and reports
        // its old code, which the new draw then replaces.
        animateSpriteToPoint(tile, target);
        if (alive.expired()) return false;
        const Vec2 cell = board::gridPositionOf(column, row);
        if (tutorialMode) {
            // The next tutorial board brings it back with its own code.
            placeAt(tile, cellCentres[row], cell);
            tile->setOpacity(0);
        } else {
            tile->rebornForPlace(cellCentres[row], cell, giveRandomTileClass());
        }
        newOrder.push_back(tile);
        ++row;
    }
    return true;
}

void TileManager::animateSpriteToPoint(TileNode* tile, const Vec2& target) {
    // The code is read before the report and passed by value. Without a layer there is no flight,
    // but the collection still counts.
    const int tileClass = tile->tileClass;
    if (engine::Node* layer = flightLayer ? flightLayer : tile->getParent()) launchFlight(layer, *tile, target);
    notify([tileClass](TileManagerDelegate& d) { d.objectWithTileClassCollected(tileClass); });
}

// [SECTION] Tile codes

int TileManager::giveRandomTileClass() {
    const int roll = engine::randomInt(0, 100);
    const GameLevelDynamic* entry = GameLevelDynamic::pickForRoll(dynamicObjects, roll);
    if (!entry) return 0;  // empty table, logged when the manager was made
    if (entry->dynamicObjectType == gameDynamicObjectClass::POISON) {
        // A poisoned tile takes any of the level's foods, not only the entry's own.
        const int index = engine::randomInt(0, static_cast<int>(objectNames.size()) - 1);
        return tilecode::make(convertenum::getDynamicObjectClass(objectNames[index]), tilecode::Modifier::POISONED);
    }
    return tilecode::make(convertenum::getDynamicObjectClass(entry->objectName),
                          convertenum::getDynamicObjectType(entry->dynamicObjectType));
}

void TileManager::changePoisonClassObjects() {
    for (TileNode* tile : allTiles) {
        if (!tilecode::isPoisoned(tile->tileClass)) continue;
        auto current = std::find_if(objectNames.begin(), objectNames.end(), [tile](const std::string& name) {
            return convertenum::getDynamicObjectClass(name) == tile->poisonKind;
        });
        // A kind that is not in the level's list has no successor, so the tile keeps its code.
        if (current == objectNames.end()) continue;
        // With three names, index 2 gives (2 + 1) % 3 = 0, back to the first; with a single name
        // the kind stays as it is.
        const size_t next = (static_cast<size_t>(current - objectNames.begin()) + 1) % objectNames.size();
        tile->changeTileClass(tilecode::make(convertenum::getDynamicObjectClass(objectNames[next]), tilecode::Modifier::POISONED));
    }
}

// [SECTION] Rows of one kind and the move check

void TileManager::markSameColorLines(const Vec2&) {
    const std::vector<int> rows = isDealt() ? TileDetector::allSameColorLineNumbers(grid()) : std::vector<int>();
    for (int row : rows) {
        for (int column = 0; column < board::kSide; ++column) {
            // These tiles get the flag but do not join activeTiles, so dropSelection does not
            // reset them; removeUsedObjects finds them by the flag.
            allTiles[static_cast<std::size_t>(board::indexOf(column, row))]->setSelected(true);
        }
    }
    if (rows.empty()) {
        notify([](TileManagerDelegate& d) { d.sameColorLinesFinishedClear(); });
    } else {
        notify([](TileManagerDelegate& d) { d.sameColorLinesCleared(); });
    }
}

bool TileManager::checkMoveAvailible() {
    const bool ok = isMoveAvailible();
    if (!ok) {
        // The new codes are random and are not searched for a move here. The result describes the
        // board before the re-deal, so a caller has to ask again about the new one.
        for (TileNode* tile : allTiles) tile->changeTileClass(giveRandomTileClass());
        markSameColorLines(Vec2(0, 0));
    }
    // A local is returned because the report from markSameColorLines may have destroyed the
    // manager.
    return ok;
}

// A board still being dealt counts as having a move, which keeps checkMoveAvailible from giving
// its tiles new codes.
bool TileManager::isMoveAvailible() { return !isDealt() || MoveSearch::isMoveAvailable(grid()); }
