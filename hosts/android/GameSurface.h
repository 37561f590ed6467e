#pragma once
// The game on the Android surface: what each native method of the Java class GameLibrary does
// (GameLibraryJni.cpp turns the Java arguments into these calls).
//
// Threads: start() runs on the UI thread before the surface view exists; the surface calls and
// the frames run on the view's render thread, which is the game's main thread; everything else
// may come on any thread and is posted to the main thread, taking effect at its next frame.
#include <string>
#include <vector>

#include "JavaClasses.h"
#include "SurfaceFrames.h"
#include "engine/Director.h"
#include "engine/Types.h"

namespace androidhost {

struct StartOptions {
    // Folders holding the asset tree (the host unpacks the app's assets into its files folder).
    std::vector<std::string> assetRoots;
    // Where the game keeps the player's files.
    std::string writablePath;
    // The device's language, as a two-letter code or a locale ("tr", "tr_TR").
    std::string language;
};

// As the Java side numbers them (GameLibrary.TOUCH_*).
enum class TouchAction { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

class GameSurface {
public:
    static GameSurface& getInstance();

    // Once per process: the engine learns the asset folders, the writable folder, the settings
    // and the language; the host bridge over `classes` and the outside services are installed;
    // then the game's native entry. Returns the drawing surface the game asks for. A recreated
    // activity calls it again: the game already runs, and the same surface is answered.
    engine::SurfaceAttributes start(const StartOptions& options, jni::ClassSource classes);

    // A new GL context: whatever the old one held is gone.
    void surfaceCreated();
    // The surface's size in pixels; the first one launches the game.
    void surfaceChanged(int width, int height);
    int render() { return frames_.render(); }
    int step() { return frames_.step(); }

    // Any thread.
    void pause();
    void resume();
    // A touch at a pixel of the surface (origin top-left); one finger at a time.
    void touch(TouchAction action, engine::Vec2 pixel);
    void backKey();

    SurfaceFrames& frames() { return frames_; }
    bool isLaunched() const { return launched_; }

private:
    GameSurface() = default;
    void handleTouch(TouchAction action, engine::Vec2 pixel);
    void cancelTouch();

    bool started_ = false;
    engine::SurfaceAttributes surface_;
    bool launched_ = false;
    bool newContext_ = false;
    SurfaceFrames frames_;
    // Main thread only.
    bool background_ = false;
    bool touching_ = false;
    engine::Vec2 lastTouch_;
};

}  // namespace androidhost
