#pragma once
// BoardView: the board on the screen, a view of the level model's board. One TileNode per tile
// identity (level/LevelSession.h): the events move, recycle, recode and lock them; the view keeps
// no rule of its own. It also finds which cell a touch is over.
//
// The nodes belong to the board's clip node; the view only lists them, so it must not outlive
// the scene that holds them.
#include <array>
#include <functional>
#include <vector>

#include "board/BoardGeometry.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "game/CellLayout.h"

class TileNode;

class BoardView {
public:
    // Builds the 36 tiles on `tiles`, tile t in cell t with codes[t]; collected tiles fly on
    // `flights` (a layer above the tiles' clip).
    BoardView(engine::Node* tiles, engine::Node* flights, const board::CellLayout& layout,
              const std::array<int, board::kCells>& codes);

    // The tile node of a tile identity, and the one in a cell now.
    TileNode* tile(int identity) const { return tiles_[static_cast<std::size_t>(identity)]; }
    TileNode* tileInCell(int cell) const;
    const std::vector<TileNode*>& tiles() const { return tiles_; }
    // The cell under `point` (in the tiles' layer) whose tile takes touches, or -1.
    int cellAt(const engine::Vec2& point) const;

    // Collected tiles fly to `target` (in the flights layer's space); rotten ones off the screen.
    void collect(const std::vector<int>& identities, const engine::Vec2& target);
    // A tile falls to a lower cell, or drops in as a new one (hidden: placed unseen at once).
    void fall(int identity, int cell);
    void drop(int identity, int cell, int code, bool hidden);
    void recode(int cell, int code);
    void setLocks(const std::array<bool, board::kCells>& locked);
    void setSelected(int cell, bool selected);
    void blurAll();
    void removeBlurAll();

private:
    engine::Node* flights_;
    board::CellLayout layout_;
    std::vector<TileNode*> tiles_;  // by identity
};
