// Cost of one removal and refill of the board: the collected tiles' flights, the fall of the
// survivors, the drop of the recycled tiles and the poison advance, from the call until every
// animation it started has ended (0.6 s of 60 Hz frames). The same frames on an idle board are the
// baseline; the ratio printed at the end is what a turn adds to the frames it spans.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/CellLayout.h"
#include "game/TileManager.h"
#include "game/TileNode.h"
#include "content/GameLevelDynamic.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"
#include "widgets/WidgetBuilder.h"

namespace {

using engine::Vec2;

constexpr double kTurnSeconds = 0.6;  // longer than the longest animation of a removal
const Vec2 kTarget(270, 800);

struct Cell {
    int column, row;
};

// A shape (an L), and the same shape with a cleared row: a turn with a cascade step.
const std::vector<Cell> kShape = {{2, 1}, {2, 2}, {2, 3}, {3, 1}};
const std::vector<Cell> kShapeAndRow = {{2, 1}, {2, 2}, {2, 3}, {3, 1}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}};

// The board as the game scene lays it out, on the headless runtime. The atlases are not loaded:
// the pictures are empty, which leaves the node and action work that is measured unchanged.
class Board {
public:
    Board() {
        engine::setLogSink([](const std::string&) {});  // missing frames are expected here
        engine::seedRandom(1);
        for (const char* food : {"APPLE", "CORN", "TOMATO", "EGG"}) {
            entries.push_back(std::make_unique<GameLevelDynamic>("DEFAULT", food, 20));
        }
        entries.push_back(std::make_unique<GameLevelDynamic>("ROTTEN", "APPLE", 10));
        entries.push_back(std::make_unique<GameLevelDynamic>("POISON", "CORN", 10));
        std::vector<GameLevelDynamic*> table;
        for (const auto& entry : entries) table.push_back(entry.get());
        manager = std::make_unique<TileManager>(table);

        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        layer = engine::Node::create();
        scene->addChild(layer);
        const board::CellLayout cells = board::cellLayout(540);
        for (int column = 0; column < board::kSide; ++column) {
            for (int row = 0; row < board::kSide; ++row) {
                TileNode* tile = WidgetBuilder<TileNode>::create()
                                     .setBounds({0.5f, 0.5f}, cells.centre(column, row), {cells.tileSize, cells.tileSize})
                                     .addToParent(layer);
                tile->initOptions(manager->giveRandomTileClass(), board::gridPositionOf(column, row));
                manager->allTiles.push_back(tile);
            }
        }
    }
    ~Board() { engine::setLogSink({}); }

    // Marks the tiles as the selection or a cleared row does (without the selection's sound).
    void select(const std::vector<Cell>& cells) {
        for (const Cell& cell : cells) manager->allTiles[static_cast<size_t>(board::indexOf(cell.column, cell.row))]->selected = true;
    }

    void removeAndRefill(const std::vector<Cell>& cells) {
        select(cells);
        manager->removeUsedObjects(kTarget);
        manager->changePoisonClassObjects();
    }

    engine::headless::Runtime runtime{kDesignSize};
    std::vector<std::unique_ptr<GameLevelDynamic>> entries;
    std::unique_ptr<TileManager> manager;
    engine::Node* layer = nullptr;
};

void BM_IdleBoard(benchmark::State& state) {
    Board board;
    for (auto _ : state) board.runtime.step(kTurnSeconds);
}
BENCHMARK(BM_IdleBoard)->Unit(benchmark::kMicrosecond);

void BM_RemoveAndRefill(benchmark::State& state, const std::vector<Cell>* removed) {
    Board board;
    for (auto _ : state) {
        board.removeAndRefill(*removed);
        board.runtime.step(kTurnSeconds);
    }
}
BENCHMARK_CAPTURE(BM_RemoveAndRefill, Shape, &kShape)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RemoveAndRefill, ShapeAndRow, &kShapeAndRow)->Unit(benchmark::kMicrosecond);

// The call alone, without the frames that play its animations.
void BM_RemoveUsedObjectsCall_Shape(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.select(kShape);
        board.manager->removeUsedObjects(kTarget);
        state.PauseTiming();
        board.runtime.step(kTurnSeconds);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveUsedObjectsCall_Shape)->Unit(benchmark::kMicrosecond);

// Prints every run as usual and keeps its time for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto baseline = reporter.times.find("BM_IdleBoard");
    if (baseline != reporter.times.end() && baseline->second > 0) {
        for (const auto& [name, time] : reporter.times) {
            if (name == baseline->first) continue;
            std::printf("%-36s %6.2f x the idle board's frames\n", name.c_str(), time / baseline->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
