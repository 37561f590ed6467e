#pragma once
// What the page's tests and benchmark may read of the running game, through functions the page
// calls on the module (Module._kelo_frames_drawn(), Module._kelo_scene_outline()):
//   - the frames drawn since the start;
//   - an outline of the running scene: every picture and text shown, with its place on the
//     canvas in CSS pixels (the coordinates a page's pointer events use).
// Nothing here changes the game.
#include "BrowserLoop.h"

namespace webhost {

void exposeToPage(const BrowserLoop& loop);

}  // namespace webhost
