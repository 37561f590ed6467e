/*
 * Carries the game on the Android surface as one process-wide object, from set-up through launch
 * to input. start() prepares the engine, the host bridge and the services and fills surface_; the
 * first surfaceChanged() after it builds the view and renderer and launches the game. Later
 * surface changes go straight to frames_, while pause, resume, touches and the back key are posted
 * to mainThread(). The touch and background state is used only inside those posted tasks, which
 * run in posting order, so it needs no lock.
 */
#include "GameSurface.h"

#include <chrono>
#include <memory>

#if defined(__ANDROID__)
#include <android/log.h>
#endif

#include "AndroidHostBridge.h"
#include "MainThreadQueue.h"
#include "app/GameApp.h"
#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"
#include "engine/UserDefaults.h"
#include "engine/gl/GlRenderer.h"
#include "sdk/desktop/ads/HouseVideo.h"
#include "sdk/desktop/analytics/DesktopAnalytics.h"
#include "sdk/websocket/WebSocketConnection.h"
#include "sdk/desktop/review/DesktopReviewPrompt.h"

namespace androidhost {
namespace {

engine::Director* director() { return engine::Director::getInstance(); }
engine::EventDispatcher& dispatcher() { return *director()->getEventDispatcher(); }

// An empty path stays empty, since a lone "/" would name the root of the file system; "files"
// becomes "files/" and "files/" is kept as it is.
std::string withSlash(std::string dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

std::uint64_t clockSeed() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// The same implementations as the desktop's: the backend's WebSocket connection and the
// measurement-protocol sender (both on Boost.Asio), the in-game house video and no review prompt
// work on a phone as they are. Social login keeps the default of a platform without one.
void installServices() {
    sdk::backend::WebSocketConnection::install();
    sdk::Analytics::setInstance(std::make_unique<sdk::DesktopAnalytics>(sdk::DesktopAnalytics::optionsFromSettings()));
    sdk::RewardedVideo::setInstance(std::make_unique<sdk::HouseVideo>());
    sdk::ReviewPrompt::setInstance(std::make_unique<sdk::DesktopReviewPrompt>());
}

}  // namespace

GameSurface& GameSurface::getInstance() {
    static GameSurface surface;
    return surface;
}

engine::SurfaceAttributes GameSurface::start(const StartOptions& options, jni::ClassSource classes) {
    // Nothing of a repeated call is used: its options and class source are dropped, and the bridge
    // keeps the class source of the first call.
    if (started_) {
        engine::log("main: the game already runs; a new activity joins it");
        return surface_;
    }
    started_ = true;
#if defined(__ANDROID__)
    // Standard error goes nowhere in an app; the log does.
    engine::setLogSink([](const std::string& line) { __android_log_write(ANDROID_LOG_INFO, "kelotile", line.c_str()); });
#endif
    auto& files = engine::FileUtils::getInstance();
    std::vector<std::string> roots;
    for (const std::string& root : options.assetRoots) {
        // A null Java string arrives here as an empty root and is left out.
        if (!root.empty()) roots.push_back(withSlash(root));
    }
    files.setAssetRoots(roots);
    files.setWritablePath(withSlash(options.writablePath));
    engine::Settings::getInstance().load();
    engine::UserDefaults::getInstance().reset();
    engine::Device::setCurrentLanguage(engine::Device::languageFromCode(options.language));
    // One value seeds the engine's generator and goes to the native entry; the log line lets a run
    // be matched to its seed.
    const std::uint64_t seed = clockSeed();
    engine::seedRandom(seed);
    engine::log("main: random seed %llu", static_cast<unsigned long long>(seed));
    sdk::HostBridge::setInstance(std::make_unique<AndroidHostBridge>(std::move(classes)));
    // The analytics options are taken from the settings, so this must stay after Settings::load().
    installServices();
    nativeEntry(seed);
    engine::Application::getInstance()->configureSurface(surface_);
    return surface_;
}

// Before the launch there is no earlier context to lose, so the first surface leaves the flag
// false. Afterwards the flag waits for the next surfaceChanged(), which acts on it.
void GameSurface::surfaceCreated() { newContext_ = launched_; }

void GameSurface::surfaceChanged(int width, int height) {
    const engine::Size pixels(static_cast<float>(width), static_cast<float>(height));
    if (!launched_) {
        if (!started_) {
            engine::log("main: a surface before the game was started; nothing to draw");
            return;
        }
        launched_ = true;
        auto view = std::make_unique<engine::View>("KeloTileGame", pixels);
        // Set before the move below, which leaves `view` null.
        view->surfaceAttributes = surface_;
        director()->setView(std::move(view));
        director()->setRenderer(std::make_unique<engine::gl::GlRenderer>());
        engine::Application::getInstance()->launch();
        return;
    }
    // Clearing the flag makes a later plain resize keep its GL objects; only a surfaceCreated()
    // raises it again.
    if (newContext_) {
        newContext_ = false;
        frames_.contextLost();
    }
    director()->getView()->setFrameSize(pixels);
    frames_.redraw();
}

void GameSurface::pause() {
    mainThread().post([this] {
        // The cancel goes out before the frame loop enters the background, so the game is not left
        // holding a finger. A touch posted before the pause is still handled; one posted after it
        // is dropped until the resume's task has run.
        cancelTouch();
        background_ = true;
        frames_.enterBackground();
    });
}

void GameSurface::resume() {
    mainThread().post([this] {
        background_ = false;
        frames_.enterForeground();
    });
}

void GameSurface::touch(TouchAction action, engine::Vec2 pixel) {
    mainThread().post([this, action, pixel] { handleTouch(action, pixel); });
}

void GameSurface::backKey() {
    mainThread().post([] {
        // Both halves go out in one task, so no other posted work can come between press and
        // release.
        dispatcher().dispatchKeyPressed(engine::KeyCode::KEY_BACK);
        dispatcher().dispatchKeyReleased(engine::KeyCode::KEY_BACK);
    });
}

// Follows a single finger: a second BEGAN is ignored while one is down, and the other actions
// count only after a BEGAN. With BEGAN, MOVED, pause, ENDED, the pause sends the cancel and the
// late ENDED is dropped, so each accepted BEGAN gets at most one end or cancel.
void GameSurface::handleTouch(TouchAction action, engine::Vec2 pixel) {
    const engine::View* view = director()->getView();
    // A touch that comes in the background is stale: the pause cancelled its finger.
    if (!view || background_) return;
    const engine::Vec2 point = view->frameToDesign(pixel);
    switch (action) {
        case TouchAction::BEGAN:
            if (touching_) return;
            touching_ = true;
            lastTouch_ = point;
            dispatcher().dispatchTouchBegan(point);
            return;
        case TouchAction::MOVED:
            if (!touching_) return;
            lastTouch_ = point;
            dispatcher().dispatchTouchMoved(point);
            return;
        case TouchAction::ENDED:
            if (!touching_) return;
            touching_ = false;
            dispatcher().dispatchTouchEnded(point);
            return;
        case TouchAction::CANCELLED:
            if (!touching_) return;
            touching_ = false;
            dispatcher().dispatchTouchCancelled(point);
            return;
    }
}

void GameSurface::cancelTouch() {
    if (!touching_) return;
    touching_ = false;
    // A pause brings no position of its own, so the cancel is sent at the last point the game was
    // told of, in design coordinates.
    dispatcher().dispatchTouchCancelled(lastTouch_);
}

}  // namespace androidhost
