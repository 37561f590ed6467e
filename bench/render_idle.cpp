// An idle screen redraws nothing. The game is launched as the desktop host launches it, with the
// GL renderer on the offscreen context; each named screen is opened, left to settle, then
// stepped at 60 frames a second with nothing happening. Reports renderer frames per second
// (target 0 for a still screen) and the frames per second a host has to run at all
// (Director::needsFrame). A screen with a looping animation (the level menu's pulsing level)
// redraws by design and is listed for comparison.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "RenderBenchSupport.h"
#include "app/FirstScene.h"
#include "app/GameApp.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/OffscreenContext.h"

namespace {

constexpr int kFrameW = 540, kFrameH = 960, kFramesPerSecond = 60;
const char* const kScreens[] = {"launch", "menu"};

// The game starts once per process; every benchmark shares it.
engine::gl::OffscreenContext* launchedGame(std::string& whyNot) {
    static std::unique_ptr<engine::gl::OffscreenContext> context;
    static bool tried = false;
    if (tried) return context.get();
    tried = true;
    context = engine::gl::OffscreenContext::create(kFrameW, kFrameH, &whyNot);
    if (!context) return nullptr;
    renderbench::prepareEngine();
    nativeEntry(1);
    auto* director = engine::Director::getInstance();
    director->setView(std::make_unique<engine::View>("KeloTileGame", engine::Size(kFrameW, kFrameH)));
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    engine::Application::getInstance()->launch();
    return context.get();
}

void step(int frames) {
    for (int i = 0; i < frames; ++i) engine::Director::getInstance()->mainLoop(1.0f / kFramesPerSecond);
}

void BM_IdleScreen(benchmark::State& state) {
    const char* screen = kScreens[state.range(0)];
    state.SetLabel(screen);
    std::string whyNot;
    if (!launchedGame(whyNot)) {
        state.SkipWithError(("no offscreen context: " + whyNot).c_str());
        return;
    }
    auto* director = engine::Director::getInstance();
    engine::Scene* scene = createSceneNamed(screen);
    if (!scene) {
        state.SkipWithError("no such screen");
        return;
    }
    director->replaceScene(scene);
    step(3 * kFramesPerSecond);  // entrance animations are over by now

    const std::uint64_t drawnBefore = director->getRenderer()->stats().frames;
    std::uint64_t needed = 0, seconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < kFramesPerSecond; ++i) {
            if (director->needsFrame()) ++needed;
            step(1);
        }
        ++seconds;
    }
    const double drawn = static_cast<double>(director->getRenderer()->stats().frames - drawnBefore);
    state.counters["redraws_per_s"] = drawn / static_cast<double>(seconds);
    state.counters["frames_needed_per_s"] = static_cast<double>(needed) / static_cast<double>(seconds);
}

}  // namespace

BENCHMARK(BM_IdleScreen)->DenseRange(0, 1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
