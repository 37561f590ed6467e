// Cost of the board's pure logic: classifying a selection of four tiles and searching a board for
// a move. Both run once per player action or refill, but the bot and the level designer's
// playtests run them in bulk, so they must stay far below a frame's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "board/BoardGeometry.h"
#include "board/Grid.h"
#include "board/MoveSearch.h"
#include "board/TileDetector.h"
#include "content/TileCode.h"
#include "engine/Types.h"

namespace {

// The two fields the detector reads, as TileNode has them.
struct BenchTile {
    engine::Vec2 gridPosition;
    int tileClass = 0;
};

using Selection = std::vector<BenchTile*>;

constexpr std::size_t kSamples = 4096;  // a power of two, cycled through with a mask

// Four touched tiles as a drag produces them: a run of neighbours in a random walk, of one kind
// half of the time, so every test of the detector is reached.
std::vector<Selection> dragSelections(std::vector<BenchTile>& storage) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> cell(0, board::kSide - 1), step(0, 3), coin(0, 1), kind(0, 5);
    storage.resize(kSamples * 4);
    std::vector<Selection> selections;
    for (std::size_t s = 0; s < kSamples; ++s) {
        int column = cell(random), row = cell(random);
        const int sharedKind = kind(random);
        const bool oneKind = coin(random) == 1;
        Selection selection;
        for (int i = 0; i < 4; ++i) {
            BenchTile& tile = storage[s * 4 + i];
            tile.gridPosition = {static_cast<float>(column), static_cast<float>(row)};
            tile.tileClass = oneKind ? sharedKind : kind(random);
            selection.push_back(&tile);
            const int direction = step(random);
            column = std::clamp(column + (direction == 0) - (direction == 1), 0, board::kSide - 1);
            row = std::clamp(row + (direction == 2) - (direction == 3), 0, board::kSide - 1);
        }
        selections.push_back(selection);
    }
    return selections;
}

std::vector<board::Grid> randomBoards(int kindCount) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> kind(0, kindCount - 1), type(0, 3);
    std::vector<board::Grid> boards(kSamples);
    for (board::Grid& grid : boards) {
        for (int& code : grid.codes) code = tilecode::make(kind(random), static_cast<tilecode::Modifier>(type(random)));
    }
    return boards;
}

// No two neighbours share a kind: the search has to try every place and every figure.
board::Grid boardWithoutMove() {
    board::Grid grid;
    for (int index = 0; index < board::kCells; ++index) {
        grid.codes[static_cast<std::size_t>(index)] = 1 + (board::columnOf(index) + 3 * board::rowOf(index)) % 9;
    }
    return grid;
}

void BM_checkTetrisObjects(benchmark::State& state) {
    std::vector<BenchTile> storage;
    const std::vector<Selection> selections = dragSelections(storage);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TileDetector::checkTetrisObjects(selections[next]));
        next = (next + 1) & (kSamples - 1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_checkTetrisObjects);

// A level's usual table of five or six foods: a move is nearly always found early.
void BM_isMoveAvailable_SixKinds(benchmark::State& state) {
    const std::vector<board::Grid> boards = randomBoards(6);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoveSearch::isMoveAvailable(boards[next]));
        next = (next + 1) & (kSamples - 1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_isMoveAvailable_SixKinds);

// The worst case: the whole search runs and finds nothing.
void BM_isMoveAvailable_NoMove(benchmark::State& state) {
    const board::Grid grid = boardWithoutMove();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MoveSearch::isMoveAvailable(grid));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_isMoveAvailable_NoMove);

}  // namespace

BENCHMARK_MAIN();
