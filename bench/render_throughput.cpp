// Sprites drawn per 16.7 ms frame: the engine's GLES 2 renderer on the offscreen context
// against a plain SDL2 software renderer drawing the same alpha-blended sprites at the same
// places into a surface of the same size. Both are measured in the same run; the ratio is
// printed at the end.
//
// SDL2 is loaded at run time, so this program needs no link to it; without the library only the
// engine's side is reported.
#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/gl/GlRenderer.h"
#include "engine/gl/OffscreenContext.h"
#include "engine/headless/Runtime.h"

namespace {

constexpr int kFrameW = 540, kFrameH = 960, kSpriteSize = 64;
constexpr double kFrameBudget = 1.0 / 60.0;

// A soft disc: opaque inside, fading to transparent at the rim, so blending does real work.
std::vector<std::uint8_t> discPixels() {
    std::vector<std::uint8_t> pixels(kSpriteSize * kSpriteSize * 4);
    const float r = kSpriteSize / 2.0f;
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            std::uint8_t* p = &pixels[(static_cast<size_t>(y) * kSpriteSize + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<std::uint8_t>(120 + x * 2);
            p[1] = static_cast<std::uint8_t>(200 - y * 2);
            p[2] = 90;
            p[3] = static_cast<std::uint8_t>(std::fmin(1.0f, std::fmax(0.0f, (1.0f - d) * 4.0f)) * 255);
        }
    }
    return pixels;
}

struct Place {
    int x, y;  // top-left corner, y down
};

std::vector<Place> places(int count) {
    engine::seedRandom(42);
    std::vector<Place> out;
    for (int i = 0; i < count; ++i) {
        out.push_back({engine::randomInt(0, kFrameW - kSpriteSize), engine::randomInt(0, kFrameH - kSpriteSize)});
    }
    return out;
}

// Sprites per frame budget, by sprite count, of each side.
std::map<int, double> glResults, sdlResults;

// Times the loop by the wall clock: llvmpipe draws on threads of its own.
template <typename DrawFrame>
void measure(benchmark::State& state, int count, std::map<int, double>& results, DrawFrame drawFrame) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) drawFrame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double perFrame = seconds / static_cast<double>(state.iterations());
    results[count] = count * kFrameBudget / perFrame;
    state.counters["frame_ms"] = perFrame * 1e3;
    state.counters["sprites_per_16.7ms"] = results[count];
}

void BM_EngineGl(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string whyNot;
    auto context = engine::gl::OffscreenContext::create(kFrameW, kFrameH, &whyNot);
    if (!context) {
        state.SkipWithError(("no offscreen context: " + whyNot).c_str());
        return;
    }
    engine::headless::Runtime runtime(engine::Size(kFrameW, kFrameH));
    auto* director = engine::Director::getInstance();
    director->setRenderer(std::make_unique<engine::gl::GlRenderer>());
    auto texture = engine::Texture2D::createInMemory("disc", kSpriteSize, kSpriteSize);
    texture->pixels() = discPixels();
    texture->markPixelsChanged();
    auto* scene = engine::Scene::create();
    for (const Place& p : places(count)) {
        auto* sprite = engine::Sprite::create();
        sprite->setTexture(texture);
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(static_cast<float>(p.x), static_cast<float>(kFrameH - kSpriteSize - p.y));
        scene->addChild(sprite);
    }
    director->runWithScene(scene);
    director->drawScene();
    glFinish();
    // A whole frame: the queue built from the tree, drawn, and finished.
    measure(state, count, glResults, [director] {
        director->drawScene();
        glFinish();
    });
}

// The few SDL functions the comparison needs, looked up in the shared library.
#define KELO_SDL_FUNCTIONS(X)                                                                                      \
    X(SDL_GetError)                                                                                                \
    X(SDL_CreateRGBSurfaceWithFormat) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_FreeSurface)                     \
        X(SDL_CreateSoftwareRenderer) X(SDL_DestroyRenderer) X(SDL_CreateTextureFromSurface) X(SDL_DestroyTexture) \
            X(SDL_SetTextureBlendMode) X(SDL_SetRenderDrawColor) X(SDL_RenderClear) X(SDL_RenderCopy)              \
                X(SDL_RenderPresent)

struct Sdl {
#define KELO_SDL_MEMBER(name) decltype(&::name) name = nullptr;
    KELO_SDL_FUNCTIONS(KELO_SDL_MEMBER)
#undef KELO_SDL_MEMBER
    bool loaded = false;
};

const Sdl& sdl() {
    static const Sdl api = [] {
        Sdl loaded;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) return loaded;
        bool all = true;
#define KELO_SDL_LOAD(name)                                                   \
    loaded.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name)); \
    all = all && loaded.name;
        KELO_SDL_FUNCTIONS(KELO_SDL_LOAD)
#undef KELO_SDL_LOAD
        loaded.loaded = all;
        return loaded;
    }();
    return api;
}

void BM_SdlSoftware(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Sdl& api = sdl();
    if (!api.loaded) {
        state.SkipWithError("libSDL2-2.0.so.0 not found");
        return;
    }
    SDL_Surface* target = api.SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ABGR8888);
    std::vector<std::uint8_t> pixels = discPixels();
    SDL_Surface* picture = api.SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSpriteSize, kSpriteSize, 32,
                                                                  kSpriteSize * 4, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = target ? api.SDL_CreateSoftwareRenderer(target) : nullptr;
    SDL_Texture* texture = renderer && picture ? api.SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    if (!texture) {
        state.SkipWithError(api.SDL_GetError());
    } else {
        api.SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        const std::vector<Place> at = places(count);
        measure(state, count, sdlResults, [&] {
            api.SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            api.SDL_RenderClear(renderer);
            for (const Place& p : at) {
                const SDL_Rect rect{p.x, p.y, kSpriteSize, kSpriteSize};
                api.SDL_RenderCopy(renderer, texture, nullptr, &rect);
            }
            api.SDL_RenderPresent(renderer);
        });
        api.SDL_DestroyTexture(texture);
    }
    if (renderer) api.SDL_DestroyRenderer(renderer);
    if (picture) api.SDL_FreeSurface(picture);
    if (target) api.SDL_FreeSurface(target);
}

constexpr int kCounts[] = {250, 1000, 4000};

}  // namespace

BENCHMARK(BM_EngineGl)->Arg(kCounts[0])->Arg(kCounts[1])->Arg(kCounts[2])->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SdlSoftware)
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Arg(kCounts[2])
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& [count, gl] : glResults) {
        const auto sdlFound = sdlResults.find(count);
        if (sdlFound == sdlResults.end()) continue;
        std::printf("%5d sprites: engine GL %.0f, SDL software %.0f sprites per 16.7 ms frame; ratio %.2f\n", count, gl,
                    sdlFound->second, gl / sdlFound->second);
    }
    benchmark::Shutdown();
    return 0;
}
