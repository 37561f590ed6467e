#pragma once
// What the JNI tests share: the library loaded into the VM as the host loads it, the host's
// recorded calls, its connectivity answer, the game's native methods called from Java's side,
// and the game launched once per process on an offscreen surface.
#include <jni.h>

#include <string>
#include <vector>

#include "JavaClasses.h"
#include "SurfaceFrames.h"
#include "engine/Director.h"

namespace androidtest {

constexpr const char* kGameLibrary = "com/kelovant/game/GameLibrary";
constexpr const char* kActivity = "com/kelovant/game/KeloTileActivity";
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Loads the native library through GameLibrary's static initialiser, as the app does.
void loadLibrary();
// The app's classes as the library finds them: through GameLibrary's class loader.
androidhost::jni::ClassSource appClasses();

// What the main activity was asked since the last time, one call a line.
std::vector<std::string> takeActivityCalls();
// The pending notifications, "id=text" in order of id.
std::string pendingNotifications();
void setConnectivity(bool connected, bool throwing);

// GameLibrary's native methods, called from Java's side of JNI.
int nativeRender();
int nativeStep();
void callNative(const char* name);  // the ones without arguments or result
void nativeTouch(int action, float x, float y);
void nativeSurfaceChanged(int width, int height);

// The clock the frames see; only the test moves it.
void advanceClock(double seconds);

struct Launch {
    std::vector<int> surfaceBits;
    std::vector<std::string> activityCalls;  // during start and launch
    size_t nativeEntries = 0;                // "main: native entry" lines
    bool sceneRunning = false;               // after the first frame
};
// Starts the game through GameLibrary on an offscreen GL surface of kWidth x kHeight, the first
// time; later calls answer what the first one saw.
const Launch& launchedGame();

// The surface bits as GameLibrary.nativeStart answers them.
std::vector<int> nativeStart(const std::string& language);

// A clean engine with an empty scene running, on the launched game's view and renderer.
void cleanEngine();

}  // namespace androidtest
