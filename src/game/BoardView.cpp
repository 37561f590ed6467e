/*
 * Keeps one node per tile identity and turns board events into moves, flights and looks of those
 * nodes. The list is indexed by identity and its order stays fixed, while the cell a tile occupies
 * is read back from its gridPosition. Calls given an identity therefore look the node up directly,
 * and calls given a cell search for it, which works only while gridPosition is current.
 */
#include "game/BoardView.h"

#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/Action.h"
#include "engine/Sprite.h"
#include "game/TileNode.h"
#include "widgets/WidgetBuilder.h"

namespace {

using engine::Vec2;

// The casts lose nothing: gridPositionOf makes these floats from whole columns and rows.
int cellOf(const TileNode& tile) {
    return board::indexOf(static_cast<int>(tile.gridPosition.x), static_cast<int>(tile.gridPosition.y));
}

// A copy of the tile's picture flies from the tile along a curve that first swings 20 points to
// the left, grows and shrinks on the way, fades and removes itself. It lives on `layer`, so it
// dies with the board.
void launchFlight(engine::Node* layer, const TileNode& tile, const Vec2& target) {
    using namespace engine;
    const Node* tiles = tile.getParent();
    // The layer may have another origin than the tile's parent, so the start goes through world
    // space unless both are the same node.
    const Vec2 start = tiles == layer ? tile.getPosition() : layer->convertToNodeSpace(tiles->convertToWorldSpace(tile.getPosition()));
    Sprite* image = WidgetBuilder<Sprite>::create(convertenum::dynamicObjectImageNameFromClass(tile.tileClass), true)
                        .setBounds({0.5f, 0.5f}, start, tile.getContentSize())
                        .addToParent(layer);
    // A rotten tile counts for nothing: it leaves the screen at the bottom left instead.
    const Vec2 destination = tilecode::isRotten(tile.tileClass) ? Vec2(0, -image->getContentSize().height) : target;
    const Vec2 from = image->getPosition();
    // Two control points, then the end: from (200, 300) to (400, 700) they are (180, 300) and
    // (180, 700).
    const BezierConfig path{{from.x - 20, from.y}, {from.x - 20, destination.y}, destination};
    image->runAction(Sequence::create({BezierTo::create(0.5f, path), FadeOut::create(0.05f),
                                       CallFunc::create([image] { image->removeFromParent(); })}));
    // Runs beside the flight: 0.2 s of growing and 0.3 s of shrinking end with the 0.5 s curve,
    // before the fade and the removal.
    image->runAction(Sequence::create({ScaleTo::create(0.2f, 1.6f), ScaleTo::create(0.3f, 0.6f)}));
}

}  // namespace

BoardView::BoardView(engine::Node* tiles, engine::Node* flights, const board::CellLayout& layout,
                     const std::array<int, board::kCells>& codes)
    : flights_(flights), layout_(layout) {
    for (int cell = 0; cell < board::kCells; ++cell) {
        const int column = board::columnOf(cell), row = board::rowOf(cell);
        TileNode* tile = WidgetBuilder<TileNode>::create()
                             .setBounds({0.5f, 0.5f}, layout.centre(column, row), {layout.tileSize, layout.tileSize})
                             .addToParent(tiles);
        tile->initOptions(codes[static_cast<std::size_t>(cell)], board::gridPositionOf(column, row));
        // The push order makes the list index the identity, which stays the same when the tile
        // later changes cells.
        tiles_.push_back(tile);
    }
}

TileNode* BoardView::tileInCell(int cell) const {
    for (TileNode* tile : tiles_) {
        if (cellOf(*tile) == cell) return tile;
    }
    // No node claims the cell; callers have to check for null.
    return nullptr;
}

int BoardView::cellAt(const Vec2& point) const {
    for (int cell = 0; cell < board::kCells; ++cell) {
        const TileNode* tile = tileInCell(cell);
        // Locked tiles are passed over. Tiles are narrower than the step between cells (83.2
        // against 86.67 at width 540), so a touch in the gap gives -1.
        if (tile && tile->isActive && tile->getBoundingBox().containsPoint(point)) return cell;
    }
    return -1;
}

void BoardView::collect(const std::vector<int>& identities, const Vec2& target) {
    for (int identity : identities) {
        TileNode* node = tile(identity);
        // Without a flights layer the copy flies in the tile's own parent, and the target is then
        // taken in that space.
        launchFlight(flights_ ? flights_ : node->getParent(), *node, target);
        node->hideSprite();
    }
}

void BoardView::fall(int identity, int cell) {
    const int column = board::columnOf(cell), row = board::rowOf(cell);
    tile(identity)->moveDown(layout_.centre(column, row), board::gridPositionOf(column, row));
}

void BoardView::drop(int identity, int cell, int code, bool hidden) {
    const int column = board::columnOf(cell), row = board::rowOf(cell);
    TileNode* node = tile(identity);
    const Vec2 centre = layout_.centre(column, row);
    if (hidden) {
        // The tutorial's boards: the next lesson board shows it again with its own code.
        node->gridPosition = board::gridPositionOf(column, row);
        node->homePosition = centre;
        node->setPosition(centre);
        // The new code is not applied here. The tile stays findable through the gridPosition set
        // above, so recode can later give it a code and bring its opacity back to 255.
        node->setOpacity(0);
        return;
    }
    node->rebornForPlace(centre, board::gridPositionOf(column, row), code);
}

void BoardView::recode(int cell, int code) {
    if (TileNode* node = tileInCell(cell)) {
        node->changeTileClass(code);
        node->setOpacity(255);
        node->setSelected(false);
    }
}

void BoardView::setLocks(const std::array<bool, board::kCells>& locked) {
    // Locks come by cell but are kept on the node that is there at this moment, so this has to
    // follow the moves it is meant for. Writing every node also frees those whose cell is no
    // longer locked.
    for (TileNode* node : tiles_) node->isActive = !locked[static_cast<std::size_t>(cellOf(*node))];
}

void BoardView::setSelected(int cell, bool selected) {
    if (TileNode* node = tileInCell(cell)) node->setSelected(selected);
}

void BoardView::blurAll() {
    for (TileNode* node : tiles_) node->blur();
}

void BoardView::removeBlurAll() {
    for (TileNode* node : tiles_) node->removeBlur();
}
