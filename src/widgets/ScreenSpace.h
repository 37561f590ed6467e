#pragma once
// Where the screen is, for layout that has to reach, cover or leave its edges whatever its shape.
// The design space is stretched to the screen's aspect ratio (SD_finalDesignSize), so a layer laid
// out on the 540 x 960 design may sit anywhere inside it: an edge of that layer is not an edge of
// the screen. All rectangles are axis-aligned; nothing in the game is rotated.
#include "engine/Node.h"
#include "engine/Types.h"

namespace screenspace {

// The visible screen in world (design) coordinates.
engine::Rect visibleRect();
// The screen in `node`'s own coordinates.
engine::Rect visibleRectIn(const engine::Node* node);
// The screen's centre in `node`'s own coordinates: where a dialog added to it sits centred.
engine::Vec2 centreIn(const engine::Node* node);
// The node's content rectangle in world coordinates, with its current position and scale.
engine::Rect worldBox(const engine::Node* node);
// What the node and its shown descendants cover, in world coordinates: a bar whose marks hang
// below it is out of sight only when the marks are too.
engine::Rect drawnBox(const engine::Node* node);
// The portrait column screens built for phones lay themselves out in: the whole screen up to an
// aspect of 3:4, beyond that a centred column of 3:4, so a landscape window gets phone-sized
// buttons and boxes rather than ones three times as wide.
engine::Rect contentColumn();

}  // namespace screenspace
