#include "Screenshot.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Startup.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/gl/PngWriter.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void printSceneNames(const std::string& unknown) {
    std::fprintf(stderr, "kelotile: no scene named \"%s\"; the scenes are:\n", unknown.c_str());
    for (const auto& name : namedScenes()) std::fprintf(stderr, "  %s\n", name.c_str());
}

// The virtual clock advances as a host's would, frame by frame, the last frame shorter; each
// drawn frame is finished, as a window's swap would.
void play(double seconds, const engine::gl::OffscreenContext& context) {
    auto* director = engine::Director::getInstance();
    for (double left = seconds; left > 1e-9; left -= kFrame) {
        director->mainLoop(static_cast<float>(std::min(kFrame, left)));
        context.finish();
    }
}

// While the context is still current: the renderer frees its GL objects.
void endGame() {
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
}

}  // namespace

int runScreenshot(const Options& options) {
    std::string whyNot;
    auto context = engine::gl::OffscreenContext::create(options.width, options.height, &whyNot);
    if (!context) {
        std::fprintf(stderr, "kelotile: no offscreen OpenGL ES 2 context: %s\n", whyNot.c_str());
        return 1;
    }
    const engine::SurfaceAttributes surface = enterGame();
    launchGame(engine::Size(static_cast<float>(options.width), static_cast<float>(options.height)), surface, options);
    auto* director = engine::Director::getInstance();
    // Named scenes are made after the launch: some need the content it loads.
    engine::Scene* scene = options.scene.empty() ? nullptr : createNamedScene(options.scene);
    if (!options.scene.empty() && !scene) {
        printSceneNames(options.scene);
        endGame();
        return 2;
    }
    if (scene) director->replaceScene(scene);
    director->mainLoop(0);  // applies the scene change even when no time is to pass
    play(options.after, *context);
    director->drawScene();
    const bool written = engine::gl::writePng(options.screenshot, options.width, options.height, context->readPixels());
    endGame();
    if (!written) {
        std::fprintf(stderr, "kelotile: %s could not be written\n", options.screenshot.c_str());
        return 1;
    }
    return 0;
}
