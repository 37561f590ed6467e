// Cost of one removal and refill on the screen: the collected tiles' flights, the fall of the
// survivors and the drop of the recycled tiles as the board view plays them (the level model
// decides them; here a column is compacted as it would), from the call until every animation it
// started has ended (0.6 s of 60 Hz frames). The same frames on an idle board are the
// baseline; the ratio printed at the end is what a turn adds to the frames it spans.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/BoardView.h"
#include "game/CellLayout.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"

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
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        layer = engine::Node::create();
        scene->addChild(layer);
        std::array<int, board::kCells> codes{};
        for (int& code : codes) code = drawCode();
        view = std::make_unique<BoardView>(layer, layer, board::cellLayout(540), codes);
        for (int cell = 0; cell < board::kCells; ++cell) tiles[static_cast<size_t>(cell)] = cell;
    }
    ~Board() { engine::setLogSink({}); }

    void removeAndRefill(const std::vector<Cell>& cells) {
        std::array<bool, board::kCells> gone{};
        std::vector<int> collected;
        for (const Cell& cell : cells) gone[static_cast<size_t>(board::indexOf(cell.column, cell.row))] = true;
        for (int cell = 0; cell < board::kCells; ++cell) {
            if (gone[static_cast<size_t>(cell)]) collected.push_back(tiles[static_cast<size_t>(cell)]);
        }
        view->collect(collected, kTarget);
        for (int column = 0; column < board::kSide; ++column) {
            std::vector<int> kept, recycled;
            for (int row = 0; row < board::kSide; ++row) {
                const int tile = tiles[static_cast<size_t>(board::indexOf(column, row))];
                (gone[static_cast<size_t>(board::indexOf(column, row))] ? recycled : kept).push_back(tile);
            }
            int row = 0;
            for (int tile : kept) {
                view->fall(tile, board::indexOf(column, row));
                tiles[static_cast<size_t>(board::indexOf(column, row++))] = tile;
            }
            for (int tile : recycled) {
                view->drop(tile, board::indexOf(column, row), drawCode(), false);
                tiles[static_cast<size_t>(board::indexOf(column, row++))] = tile;
            }
        }
    }

    // Plain foods of the pictures' first kinds.
    static int drawCode() { return engine::randomInt(0, 5); }

    engine::headless::Runtime runtime{kDesignSize};
    engine::Node* layer = nullptr;
    std::unique_ptr<BoardView> view;
    std::array<int, board::kCells> tiles{};  // the tile identity in every cell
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

// The calls alone, without the frames that play their animations.
void BM_RemoveAndRefillCalls_Shape(benchmark::State& state) {
    Board board;
    for (auto _ : state) {
        board.removeAndRefill(kShape);
        state.PauseTiming();
        board.runtime.step(kTurnSeconds);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveAndRefillCalls_Shape)->Unit(benchmark::kMicrosecond);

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
