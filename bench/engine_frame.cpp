// The engine's cost per frame (Director::mainLoop with the null renderer of the headless
// runtime) for a tree of 1,000 sprites with running actions: target 0.2 ms or less. And the
// promise that a frame with nothing scheduled allocates nothing: every allocation of this
// program is counted through a replaced global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

// GCC sees the malloc inside operator new and the free inside operator delete and calls them a
// mismatched pair; for a replaced global pair they are exactly right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kSprites = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// Ten groups of a hundred sprites; every sprite turns, slides and fades for ever, and every
// group drifts.
engine::Scene* busyScene(const std::shared_ptr<engine::Texture2D>& texture) {
    using namespace engine;
    auto* scene = Scene::create();
    for (int g = 0; g < 10; ++g) {
        auto* group = Node::create();
        group->runAction(
            RepeatForever::create(Sequence::create({MoveBy::create(1.0f, {10, 0}), MoveBy::create(1.0f, {-10, 0})})));
        scene->addChild(group);
        for (int i = 0; i < kSprites / 10; ++i) {
            auto* sprite = Sprite::create();
            sprite->setTexture(texture);
            sprite->setPosition(static_cast<float>((i * 37) % 540), static_cast<float>((i * 91 + g * 13) % 960));
            sprite->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
            sprite->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(0.5f, {0, 20}), MoveBy::create(0.5f, {0, -20})})));
            sprite->runAction(
                RepeatForever::create(Sequence::create({FadeTo::create(0.7f, 120), FadeTo::create(0.7f, 255)})));
            group->addChild(sprite);
        }
    }
    return scene;
}

engine::Scene* stillScene(const std::shared_ptr<engine::Texture2D>& texture) {
    auto* scene = engine::Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        auto* sprite = engine::Sprite::create();
        sprite->setTexture(texture);
        sprite->setPosition(static_cast<float>((i * 37) % 540), static_cast<float>((i * 91) % 960));
        scene->addChild(sprite);
    }
    return scene;
}

void countAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_FrameOf1000AnimatedSprites(benchmark::State& state) {
    engine::headless::Runtime runtime{kDesignSize};
    auto texture = engine::Texture2D::createInMemory("picture", 32, 32);
    engine::Director::getInstance()->runWithScene(busyScene(texture));
    runtime.step(1.0);
    const std::uint64_t before = allocations.load();
    for (auto _ : state) runtime.frame(kFrame);
    countAllocations(state, before);
    state.counters["target_ms"] = 0.2;
    state.counters["draws"] = static_cast<double>(runtime.renderer().stats().frames);
}

// A still screen: nothing scheduled, nothing running; with `redraw`, the tree is marked changed
// each frame so the whole frame is built and handed to the renderer.
void BM_FrameWithNothingScheduled(benchmark::State& state) {
    const bool redraw = state.range(0) != 0;
    engine::headless::Runtime runtime{kDesignSize};
    auto texture = engine::Texture2D::createInMemory("picture", 32, 32);
    auto* director = engine::Director::getInstance();
    director->runWithScene(stillScene(texture));
    runtime.step(0.5);
    const std::uint64_t before = allocations.load();
    for (auto _ : state) {
        if (redraw) director->markSceneChanged();
        runtime.frame(kFrame);
    }
    countAllocations(state, before);
    state.counters["target_allocations"] = 0;
}

}  // namespace

BENCHMARK(BM_FrameOf1000AnimatedSprites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithNothingScheduled)->ArgName("redraw")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
