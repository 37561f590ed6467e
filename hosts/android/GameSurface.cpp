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
#include "sdk/desktop/backend/WebSocketConnection.h"
#include "sdk/desktop/review/DesktopReviewPrompt.h"

namespace androidhost {
namespace {

using Lane = MainThreadQueue::Lane;

engine::Director* director() { return engine::Director::getInstance(); }
engine::EventDispatcher& dispatcher() { return *director()->getEventDispatcher(); }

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
        if (!root.empty()) roots.push_back(withSlash(root));
    }
    files.setAssetRoots(roots);
    files.setWritablePath(withSlash(options.writablePath));
    engine::Settings::getInstance().load();
    engine::UserDefaults::getInstance().reset();
    engine::Device::setCurrentLanguage(engine::Device::languageFromCode(options.language));
    const std::uint64_t seed = clockSeed();
    engine::seedRandom(seed);
    engine::log("main: random seed %llu", static_cast<unsigned long long>(seed));
    sdk::HostBridge::setInstance(std::make_unique<AndroidHostBridge>(std::move(classes)));
    installServices();
    nativeEntry();
    engine::Application::getInstance()->configureSurface(surface_);
    return surface_;
}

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
        view->surfaceAttributes = surface_;
        director()->setView(std::move(view));
        director()->setRenderer(std::make_unique<engine::gl::GlRenderer>());
        engine::Application::getInstance()->launch();
        frames_.restartClock();
        return;
    }
    if (newContext_) {
        // The old renderer's GL objects died with their context. It is destroyed before anything
        // exists in the new one, so the names it deletes there name nothing.
        newContext_ = false;
        director()->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    }
    director()->getView()->setFrameSize(pixels);
    director()->markSceneChanged();
}

void GameSurface::pause() {
    mainThread().post(Lane::LIFECYCLE, [this] {
        cancelTouch();
        background_ = true;
        if (auto* app = engine::Application::getInstance()) app->enterBackground();
    });
}

void GameSurface::resume() {
    mainThread().post(Lane::LIFECYCLE, [this] {
        background_ = false;
        if (auto* app = engine::Application::getInstance()) app->enterForeground();
        frames_.restartClock();
        director()->markSceneChanged();
    });
}

void GameSurface::touch(TouchAction action, engine::Vec2 pixel) {
    mainThread().post(Lane::WORK, [this, action, pixel] { handleTouch(action, pixel); });
}

void GameSurface::backKey() {
    mainThread().post(Lane::WORK, [] {
        dispatcher().dispatchKeyPressed(engine::KeyCode::KEY_BACK);
        dispatcher().dispatchKeyReleased(engine::KeyCode::KEY_BACK);
    });
}

void GameSurface::handleTouch(TouchAction action, engine::Vec2 pixel) {
    const engine::View* view = director()->getView();
    // Touches posted before a pause run after it (lifecycle calls go first): the pause has
    // already cancelled their finger.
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
    dispatcher().dispatchTouchCancelled(lastTouch_);
}

}  // namespace androidhost
