/*
 * Ties the page's canvas to the engine's pixels. The drawing buffer is sized from the canvas's
 * layout and the device pixel ratio, and page points are scaled by the same two sizes, so input
 * lands where the picture is drawn.
 */
#include "BrowserCanvas.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace webhost {

engine::Size fitCanvasToPage() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    // A canvas 360.5 CSS pixels wide at ratio 2 gets 721 pixels.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    int currentWidth = 0, currentHeight = 0;
    emscripten_get_canvas_element_size(kCanvas, &currentWidth, &currentHeight);
    // Setting the size clears a canvas even when the size is unchanged, so equal sizes are left
    // alone.
    if (currentWidth != width || currentHeight != height) emscripten_set_canvas_element_size(kCanvas, width, height);
    return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

engine::Vec2 canvasPixel(double cssX, double cssY) {
    double cssWidth = 1, cssHeight = 1;
    emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
    int width = 1, height = 1;
    emscripten_get_canvas_element_size(kCanvas, &width, &height);
    // With 400 CSS pixels shown from an 800-pixel buffer, x = 100 becomes 200. The lower bound of
    // 1 prevents a division by zero.
    return {static_cast<float>(cssX * width / std::max(1.0, cssWidth)),
            static_cast<float>(cssY * height / std::max(1.0, cssHeight))};
}

EMSCRIPTEN_WEBGL_CONTEXT_HANDLE createGlContext(const engine::SurfaceAttributes& surface) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    // The page behind the canvas must not show through where the game draws with alpha.
    attributes.alpha = EM_FALSE;
    // WebGL takes only yes or no here, so any positive bit count asks for the buffer.
    attributes.depth = surface.depth > 0;
    attributes.stencil = surface.stencil > 0;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_TRUE;
    // An idle game draws nothing, and the browser keeps showing the last picture drawn.
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(kCanvas, &attributes);
    // Failures may come as zero or as negative codes; callers see just 0.
    if (context <= 0) return 0;
    emscripten_webgl_make_context_current(context);
    return context;
}

}  // namespace webhost
