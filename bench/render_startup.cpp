// Cold start to the first drawn frame, and resident memory once it is drawn.
// - ColdStartProcess: the desktop program run as a new process taking a screenshot of its first
//   frame (--after 0), timed from spawn to exit; it needs the kelotile target built.
// - FirstFrameInProcess: the same start-up inside this process (offscreen context, the game's
//   launch, one frame), split into its steps, with VmRSS read after the frame; then the level
//   screen, settled frame by frame as a window would swap.
//
// Baseline: before the game, the same context and renderer draw one small picture. That costs
// what any program drawing with this GL costs (on Mesa's software GL mostly its compiler's code
// and relocations, some 90 MB), so rss_MB_game, the difference, is what the game itself holds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <memory>
#include <string>

#include "RenderBenchSupport.h"
#include "app/FirstScene.h"
#include "app/GameApp.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/OffscreenContext.h"

extern char** environ;

namespace {

constexpr int kFrameW = 540, kFrameH = 960;

using Clock = std::chrono::steady_clock;
double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The desktop program of this build tree: bench/ and hosts/desktop/ are siblings.
std::string desktopProgram() {
    char self[PATH_MAX] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "";
    std::string dir(self, static_cast<size_t>(length));
    dir.resize(dir.find_last_of('/'));
    return dir.substr(0, dir.find_last_of('/')) + "/hosts/desktop/kelotile";
}

void BM_ColdStartProcess(benchmark::State& state) {
    const std::string program = desktopProgram();
    if (access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("build the kelotile target first");
        return;
    }
    const std::string dir = renderbench::prepareEngine();
    const std::string shot = dir + "first_frame.png";
    const std::string data = dir + "data";
    const char* argv[] = {program.c_str(), "--screenshot", shot.c_str(), "--after", "0",
                          "--data-dir",    data.c_str(),   nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    double total = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        pid_t child = 0;
        int status = -1;
        if (posix_spawn(&child, program.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ) == 0) {
            waitpid(child, &status, 0);
        }
        const double ms = millisecondsSince(start);
        state.SetIterationTime(ms / 1e3);
        total += ms;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("kelotile --screenshot failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    state.counters["cold_start_ms"] =
        total / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// One 16 x 16 picture drawn by the standard program: the driver's share of any first frame.
// Measured in a child forked before this process touches GL, so the game's own start-up below
// finds the driver as cold as a new process would; 0 when the child fails.
double driverFloorMB() {
    int out[2];
    if (pipe(out) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        double floor = 0;
        if (auto context = engine::gl::OffscreenContext::create(kFrameW, kFrameH)) {
            auto* director = engine::Director::getInstance();
            director->setView(std::make_unique<engine::View>("baseline", engine::Size(kFrameW, kFrameH)));
            director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
            auto* scene = engine::Scene::create();
            auto* sprite = engine::Sprite::create();
            sprite->setTexture(engine::Texture2D::createInMemory("baseline", 16, 16));
            scene->addChild(sprite);
            director->runWithScene(scene);
            director->mainLoop(0);
            context->readPixels();
            floor = renderbench::residentKb() / 1024.0;
        }
        const ssize_t written = write(out[1], &floor, sizeof floor);
        _exit(written == sizeof floor ? 0 : 1);
    }
    close(out[1]);
    double floor = 0;
    if (child < 0 || read(out[0], &floor, sizeof floor) != sizeof floor) floor = 0;
    close(out[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return floor;
}

// Opens a screen and lets it settle for two seconds, each frame finished as a swap would.
void settle(const char* screen, engine::gl::OffscreenContext& context) {
    auto* director = engine::Director::getInstance();
    director->replaceScene(createSceneNamed(screen));
    for (int i = 0; i < 120; ++i) {
        director->mainLoop(1.0f / 60);
        context.finish();
    }
}

void BM_FirstFrameInProcess(benchmark::State& state) {
    for (auto _ : state) {
        const double floorMB = driverFloorMB();
        const auto start = Clock::now();
        renderbench::prepareEngine();
        std::string whyNot;
        auto context = engine::gl::OffscreenContext::create(kFrameW, kFrameH, &whyNot);
        if (!context) {
            state.SkipWithError(("no offscreen context: " + whyNot).c_str());
            return;
        }
        const double contextMs = millisecondsSince(start);
        nativeEntry(1);
        auto* director = engine::Director::getInstance();
        director->setView(std::make_unique<engine::View>("KeloTileGame", engine::Size(kFrameW, kFrameH)));
        director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
        engine::Application::getInstance()->launch();
        const double launchMs = millisecondsSince(start) - contextMs;
        director->mainLoop(0);
        context->readPixels();  // waits until the frame is really drawn
        const double totalMs = millisecondsSince(start);
        const double firstFrameMs = totalMs - contextMs - launchMs;
        state.SetIterationTime(totalMs / 1e3);
        const double residentMB = renderbench::residentKb() / 1024.0;
        state.counters["context_ms"] = contextMs;
        state.counters["launch_ms"] = launchMs;
        state.counters["first_frame_ms"] = firstFrameMs;
        state.counters["total_ms"] = totalMs;
        state.counters["rss_MB_after_first_frame"] = residentMB;
        state.counters["rss_MB_driver_floor"] = floorMB;
        state.counters["rss_MB_game"] = residentMB - floorMB;
        settle("game:2_1", *context);
        state.counters["rss_MB_level_screen"] = renderbench::residentKb() / 1024.0;
        director->reset();
        director->setRenderer(nullptr);
    }
}

}  // namespace

BENCHMARK(BM_ColdStartProcess)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
// The game launches once per process.
BENCHMARK(BM_FirstFrameInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
