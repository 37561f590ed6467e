#pragma once
// Small layout helpers the bars share: pictures from atlas frames placed and sized in one call,
// and the horizontal bar that drains or fills over a picture.
#include <string>

#include "engine/Label.h"
#include "engine/ProgressBar.h"
#include "engine/Sprite.h"

namespace barpictures {

// An atlas frame with the given anchor and position, stretched to `size`, added to `parent`.
engine::Sprite* addFitted(engine::Node* parent, const std::string& frame, engine::Vec2 anchor, engine::Vec2 position,
                          engine::Size size);
// An atlas frame scaled uniformly so its width is `width`, anchored at its left middle.
engine::Sprite* addWidthFitted(engine::Node* parent, const std::string& frame, engine::Vec2 position, float width);
// A left-to-right progress bar over the frame, scaled like addWidthFitted, at `percentage`.
engine::ProgressBar* addLeftFillingBar(engine::Node* parent, const std::string& frame, engine::Vec2 position,
                                       float width, float percentage);
// A count on the dark wooden plate the missions' counts sit on ("goalBallTxt.png"), stretched to
// `size` with the given anchor and position: light digits on a plate of their own read the same
// whatever a bar behind them shows (full, drained, grey). The label, added to `parent` over the
// plate, shrinks long counts to fit the plate.
engine::Label* addCountPlate(engine::Node* parent, engine::Vec2 anchor, engine::Vec2 position, engine::Size size,
                             float fontSize);

}  // namespace barpictures
