#include "WindowHost.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SdlAudio.h"
#include "Startup.h"
#include "WindowLoop.h"
#include "app/InGameMessage.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

// SDL falls back to its offscreen or dummy driver when no display answers: the game would then
// run in a window nobody can see, for ever. Those drivers count only when asked for by name.
bool showsNothing(const char* driver) {
    if (!driver) return true;
    const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

int cannotOpenWindow(const char* why) {
    std::fprintf(stderr,
                 "kelotile: cannot open a window: %s\n"
                 "Without a display, ./play serves the game for a browser instead, or draw one frame:\n"
                 "  kelotile --screenshot shot.png\n",
                 why);
    return 1;
}

// SDL reads these attributes when a window and its context are created, so this has to come before
// openWindow.
void requestSurface(const engine::SurfaceAttributes& surface) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, surface.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, surface.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, surface.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, surface.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, surface.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, surface.stencil);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

SDL_Window* openWindow(const Options& options) {
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* window = SDL_CreateWindow("Kelo Tile", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                          options.height, flags);
    if (window) return window;
    // The requested format may not exist (no alpha or stencil visual): any RGB surface will do,
    // since the renderer needs neither.
    engine::log("main: no window with the requested surface (%s); trying the default one", SDL_GetError());
    // The attributes stay set inside SDL until changed, so only the three that are relaxed are set
    // again; the second window and its context use the rest as requested.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    return SDL_CreateWindow("Kelo Tile", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                            flags);
}

// Ends the game while its GL context still exists: the renderer frees its GL objects.
void shutDown(SDL_Window* window, SDL_GLContext context) {
    // Scenes go first, then the renderer, then the context their GL objects belong to. Both
    // arguments may be null, as after a failed start.
    auto* director = engine::Director::getInstance();
    director->reset();
    director->setRenderer(nullptr);
    // Dropped before SDL_Quit, while the library the audio was opened with is still running.
    engine::AudioEngine::setInstance(nullptr);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace

int runWindow(const Options& options, sdk::DesktopHostBridge& bridge) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return cannotOpenWindow(SDL_GetError());
    if (showsNothing(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        return cannotOpenWindow("there is no display (neither DISPLAY nor WAYLAND_DISPLAY names one that answers)");
    }
    if (auto audio = openSdlAudio()) engine::AudioEngine::setInstance(std::move(audio));
    const engine::SurfaceAttributes surface = enterGame();
    requestSurface(surface);
    SDL_Window* window = openWindow(options);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "kelotile: no OpenGL ES 2 context: %s\n", SDL_GetError());
        shutDown(window, context);
        return 1;
    }
    if (SDL_GL_SetSwapInterval(1) != 0)
        engine::log("main: no vsync (%s); frames are paced by the clock", SDL_GetError());
    // An operating system's box may open half outside the game's window: the game's own
    // dialog shows the message in the middle of its screen instead.
    bridge.setMessageBox(showMessageInGame);
    int pixelsW = 0, pixelsH = 0;
    SDL_GL_GetDrawableSize(window, &pixelsW, &pixelsH);
    launchGame(engine::Size(static_cast<float>(pixelsW), static_cast<float>(pixelsH)), surface, options);
    WindowLoop(window).run();
    bridge.setMessageBox(nullptr);
    shutDown(window, context);
    return 0;
}
