// The engine's CPU cost per drawn sprite: Director::buildFrame (traversal, transforms, vertex
// building and batching) over a tree of moving sprites. Target: 50 ns or less per sprite.
// Measured with the sprites upright and with every sprite turned (a rotated node pays a sine
// and a cosine whenever its transform is recomputed).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"

namespace {

constexpr int kGroups = 10;

void BM_BuildFrameOfMovingSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const bool rotated = state.range(1) != 0;
    engine::headless::Runtime runtime{kDesignSize};
    auto* director = engine::Director::getInstance();
    auto texture = engine::Texture2D::createInMemory("picture", 32, 32);
    auto* scene = engine::Scene::create();
    // A tree, not a flat list: groups of sprites under moving parents, as boards and dialogs are.
    std::vector<engine::Node*> groups;
    std::vector<engine::Sprite*> sprites;
    for (int g = 0; g < kGroups; ++g) {
        auto* group = engine::Node::create();
        scene->addChild(group);
        groups.push_back(group);
        for (int i = 0; i < count / kGroups; ++i) {
            auto* sprite = engine::Sprite::create();
            sprite->setTexture(texture);
            sprite->setPosition(static_cast<float>(i % 540), static_cast<float>((i * 7) % 960));
            if (rotated) sprite->setRotation(static_cast<float>(1 + i % 359));
            group->addChild(sprite);
            sprites.push_back(sprite);
        }
    }
    director->runWithScene(scene);
    engine::RenderQueue queue;
    director->buildFrame(queue);
    double seconds = 0;
    float t = 0;
    for (auto _ : state) {
        // Every sprite and every parent moves, so every transform is recomputed; only the
        // building of the frame is timed.
        t += 1.0f;
        for (auto* group : groups) group->setPosition(t * 0.1f, 0);
        for (auto* sprite : sprites) sprite->setPosition(sprite->getPositionX() + 0.5f, sprite->getPositionY());
        const auto start = std::chrono::steady_clock::now();
        director->buildFrame(queue);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(queue.vertices().data());
    }
    state.counters["ns_per_sprite"] = seconds * 1e9 / (static_cast<double>(state.iterations()) * sprites.size());
    state.counters["target_ns"] = 50;
    state.counters["batches"] = static_cast<double>(queue.commands().size());
}

}  // namespace

BENCHMARK(BM_BuildFrameOfMovingSprites)
    ->ArgNames({"sprites", "rotated"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
