#pragma once
// The launch picture as the first screens show it: its whole height, so the title at its top is
// never cut. A screen taller than the picture crops its sides (never the title's ends); where
// the picture does not reach, a blurred, darkened copy of it behind covers the rest.
#include "engine/Types.h"

namespace engine {
class Node;
class Sprite;
}

// Returns the sharp picture (null when it cannot be loaded): screens laid out over it keep to it.
engine::Sprite* addLaunchPicture(engine::Node* parent);

// The title ribbon, in the coordinates of a launch picture of `size`: what no screen may crop.
engine::Rect launchPictureTitleBox(engine::Size size);
