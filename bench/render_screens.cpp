// Draw calls of each screen of the game on the GL renderer, and what a screen still compiles or
// uploads after its first frame. Targets: the game screen in 8 draw calls or fewer; 0 compiles
// and 0 uploads after a screen's first frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "RenderBenchSupport.h"
#include "app/FirstScene.h"
#include "app/GameApp.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/OffscreenContext.h"

namespace {
constexpr int kFrameW = 540, kFrameH = 960;

void BM_ScreenDrawCalls(benchmark::State& state, const char* sceneName) {
    renderbench::prepareEngine();
    std::string whyNot;
    auto context = engine::gl::OffscreenContext::create(kFrameW, kFrameH, &whyNot);
    if (!context) {
        state.SkipWithError(("no offscreen context: " + whyNot).c_str());
        return;
    }
    if (!engine::Application::getInstance()) nativeEntry(1);
    auto* director = engine::Director::getInstance();
    director->setView(std::make_unique<engine::View>("KeloTileGame", engine::Size(kFrameW, kFrameH)));
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    engine::Application::getInstance()->launch();
    director->replaceScene(createSceneNamed(sceneName));
    // Let the screen settle (pop-ins, the first row check) before it is measured.
    for (int i = 0; i < 120; ++i) {
        director->mainLoop(1.0f / 60);
        context->finish();
    }
    director->drawScene();
    const engine::RenderStats before = director->getRenderer()->stats();
    for (auto _ : state) {
        director->drawScene();
        context->readPixels();
    }
    const engine::RenderStats& after = director->getRenderer()->stats();
    state.counters["draw_calls"] = static_cast<double>(after.drawCalls);
    state.counters["quads"] = static_cast<double>(after.quads);
    state.counters["compiles_after_first"] = static_cast<double>(after.shaderCompiles - before.shaderCompiles);
    state.counters["uploads_after_first"] = static_cast<double>(after.textureUploads - before.textureUploads);
    director->reset();
    director->setRenderer(nullptr);
}

BENCHMARK_CAPTURE(BM_ScreenDrawCalls, splash, "splash")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDrawCalls, entrance, "entrance")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDrawCalls, menu, "menu")->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScreenDrawCalls, game, "game:2_1")->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
