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
// A label in FONT_GAME at FONT_SIZE_MED, centred in a box half the bar's width and its full
// height, at the bar's centre.
engine::Label* addCounter(BaseComponent* bar, const std::string& text);

}  // namespace counterbar
