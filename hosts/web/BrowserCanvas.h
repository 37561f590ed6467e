#pragma once
// The page's canvas: its pixel size follows its size on the page (the page's style keeps the
// design's shape inside the window) times the device pixel ratio, and its WebGL 1 context.
#include <emscripten/html5.h>

#include "engine/Director.h"
#include "engine/Types.h"

namespace webhost {

inline constexpr const char* kCanvas = "#canvas";

// The drawing buffer's size for the canvas as laid out now; sets it on the canvas when it
// differs. Never zero: a canvas not laid out yet counts as one pixel.
engine::Size fitCanvasToPage();

// The canvas point (CSS pixels from its top-left corner) as a drawing buffer pixel.
engine::Vec2 canvasPixel(double cssX, double cssY);

// A WebGL 1 context of the surface the game asked for, made current; 0 when the browser gives
// none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createGlContext(const engine::SurfaceAttributes& surface);

}  // namespace webhost
