#pragma once
// Application-wide layout and text constants. The two sizes are zero until the launch sequence
// sets them; only the launch sequence writes them.
#include <string>

#include "engine/Types.h"

// The game's design: 540 x 960 points, portrait. The launch gives it to the engine's view; hosts
// and tests that run the game headless give it to the runtime.
inline constexpr engine::Size kDesignSize{540, 960};
// The logical screen: kDesignSize once the launch has run.
extern engine::Size SD_designSize;
// The design size stretched to the screen's aspect ratio. Full-screen backgrounds and dimming
// layers are made this size and centred on their parent.
extern engine::Size SD_finalDesignSize;

// The TrueType font of every game screen, and the one of the level editor.
extern const std::string FONT_GAME;
extern const std::string FONT_DEFAULT;
