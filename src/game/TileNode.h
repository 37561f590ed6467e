#pragma once
// TileNode: one cell of the board. It shows a cell background, the picture of its food, for
// rotten and poisoned food an overlay, and for players who ask for it a symbol of its food; it
// knows its cell and its tile class code (kind + type, see content/TileCode.h) and plays the
// board's small animations.
//
// Made through WidgetBuilder<TileNode> (anchor (0.5, 0.5), the cell centre, a square content
// size), then initOptions. A tile lives as long as the board: collected tiles are not deleted but
// recycled into the top of their column (rebornForPlace).
//
// WARNING: the tile's own opacity is 0 after initOptions and does not cascade to its images, so
// the fades that run on the tile itself (hideSprite, changeTileClass, rebornForPlace) change
// nothing that is seen; only the images' own opacities and frames do. hideSprite therefore fades
// the images too, and a change of code or a rebirth shows them again.
//
// Every delayed step a tile starts runs as an action on the tile or on one of its images and
// captures nothing but the tile: removing the tile (or the board) cancels it.
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "widgets/BaseComponent.h"

class TileNode : public BaseComponent {
public:
    // The poisoned background's endless blink, on backgroundImage.
    static constexpr int kPoisonBlinkTag = 2000;
    // The tile's current move (a fall or a drop in); a newer move replaces it.
    static constexpr int kMoveTag = 2001;
    // The fade of a removed tile's images, on each image.
    static constexpr int kVanishTag = 2002;
    // The hint's gentle pulse of the food picture, on objectImage.
    static constexpr int kHintTag = 2003;

    static TileNode* create();

    engine::Sprite* backgroundImage = nullptr;  // "bg.png", or "bg_selected.png" while selected
    engine::Sprite* effectImage = nullptr;      // rotten or poisoned overlay; null otherwise
    engine::Vec2 homePosition;                  // resting centre in the board layer
    engine::Sprite* objectImage = nullptr;      // the food picture
    engine::Sprite* symbolImage = nullptr;      // the food's symbol badge, shown with "tile symbols"
    bool selected = false;                      // in the selection, or marked for removal
    int tileClass = 0;
    int poisonKind = 0;         // kind the poison overlay was last applied for
    bool isActive = false;      // takes touches
    engine::Vec2 gridPosition;  // (column from the left, row from the bottom)

    // Builds the images for `tileClass` at the tile's current size and position, which becomes
    // homePosition.
    void initOptions(int tileClass, const engine::Vec2& gridPosition);
    // Overlay and background for the code's type: rotten and poisoned get an overlay (poisoned
    // also the blink), plain loses it, bomb keeps whatever overlay it had.
    void addSpecialEffectForClass(int tileClass);
    // New code at once; the picture and overlay follow 0.2 s later, in the middle of a fade.
    void changeTileClass(int tileClass);
    // With the tile sound, the glowing selected background and a lifted picture in its own
    // colours; or back.
    void setSelected(bool selected);
    // Clears `selected` without the deselect look and fades the tile and its pictures out over
    // 0.1 s: a removed tile is gone until a change of code or a rebirth shows it again.
    void hideSprite();
    // Falls to a lower cell over 0.15 s.
    void moveDown(const engine::Vec2& position, const engine::Vec2& gridPosition);
    // Reused as a new tile: new code and look at once, then a drop from above the board into the
    // cell over 0.2 s (from one content height per row above the cell, counted from the row
    // above the top one).
    void rebornForPlace(const engine::Vec2& position, const engine::Vec2& gridPosition, int tileClass);
    // The hint: the food picture pulses gently until hideHint, which sets it back to its
    // resting size. Changes nothing of the tile's code, selection or touches.
    void showHint();
    void hideHint();
    bool isHinted() const;
    // The symbol badge for the current code, shown while the player's "tile symbols" choice is
    // on (settings/PlayerSettings.h); the tile calls it itself whenever its code shows.
    void refreshSymbol();
    // Greys the food picture (end of level, tutorial locks); removeBlur takes it back.
    void blur();
    void removeBlur();

private:
    // The picture and overlay for the current tileClass, at the end of a change of code.
    void showCurrentClass();
    // Ends a vanishing: the pictures at their full opacities again.
    void showPictures();
    void runMove(engine::Action* move);
};
