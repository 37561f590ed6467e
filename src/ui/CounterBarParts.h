#pragma once
// The two pieces the lives and gems bars share: a background frame filling the bar and the
// counter label in its middle.
#include <string>

#include "engine/Label.h"
#include "engine/Sprite.h"

class BaseComponent;

namespace counterbar {

// The frame, centred, scaled to the bar's whole content size.
engine::Sprite* addBackground(BaseComponent* bar, const std::string& frameName);
// A label in FONT_GAME at FONT_SIZE_MED, centred between `left` and `right` (the bar's points)
// over the bar's full height: the room the bar's icons and buttons leave it. A longer text ("4/9:47"
// on a small bar) is drawn smaller rather than run into them.
engine::Label* addCounter(BaseComponent* bar, const std::string& text, float left, float right);

}  // namespace counterbar
