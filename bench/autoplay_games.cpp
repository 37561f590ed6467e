// How many games the autoplay bot finishes per minute of one core: the measure that decides how
// many games each level's win rate can be computed from. Target: 1,000 games of a 20-move
// level per minute.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Preload.h"
#include "autoplay/Autoplay.h"
#include "engine/FileUtils.h"
#include "engine/headless/Runtime.h"
#include "widgets/AppConstants.h"

namespace {

// The level is built from inline text, so no level file has to be found. The parser throws on
// malformed JSON, so a slip in an edit ends the run. The four foods carry equal weights of 25,
// adding up to 100.
std::unique_ptr<GameLevel> twentyMoveLevel() {
    return std::make_unique<GameLevel>(nlohmann::json::parse(R"({
        "dynamicObjectList":[{"dynamicObjectType":"DEFAULT","objectName":"TOMATO","probability":25},
                             {"dynamicObjectType":"DEFAULT","objectName":"APPLE","probability":25},
                             {"dynamicObjectType":"DEFAULT","objectName":"EGG","probability":25},
                             {"dynamicObjectType":"DEFAULT","objectName":"CORN","probability":25}],
        "gameType":"MOVE","gameTypeCount":20,"levelId":2,"mapId":2,
        "missionList":[{"missionCount":40,"missionObject":"TOMATO","missionType":"COLLECT_OBJECT"},
                       {"missionCount":4,"missionObject":"SQUARE","missionType":"COLLECT_SHAPE"}],
        "starPointList":[100,200,300],"staticObjectList":[],"tag":"bench"})"));
}

void BM_AutoplayGames(benchmark::State& state) {
    // A writable array, because mkdtemp replaces the X's in place; the removal at the end reads
    // the finished name from it.
    char dir[] = "/tmp/kelotile-bench-XXXXXX";
    auto& files = engine::FileUtils::getInstance();
    files.setAssetRoots({KELO_GENERATED_ASSET_DIR, KELO_ASSET_DIR});
    files.setWritablePath(mkdtemp(dir));
    engine::headless::Runtime runtime{kDesignSize};
    // No drawing: the bot needs the rules, not the pictures.
    engine::Director::getInstance()->setRenderer(nullptr);
    SD_designSize = SD_finalDesignSize = engine::Size(540, 960);
    files.setSearchPaths({"res/md/", "res/"});
    pre::preloadFiles();
    const auto level = twentyMoveLevel();
    autoplay::Options options;
    // Seeds restart at 1 on each call of this function, so a longer run begins with the same seeds
    // as a shorter one.
    std::uint64_t seed = 1;
    int games = 0;
    double virtualSeconds = 0;
    for (auto _ : state) {
        const auto result = autoplay::playOneGame(level.get(), seed++, options);
        virtualSeconds += result.seconds;
        ++games;
    }
    // kIsRate divides by the run's CPU seconds, and the factor 60 turns that into minutes: 50
    // games in 3 s give 3000 / 3 = 1000.
    state.counters["games_per_minute"] = benchmark::Counter(games * 60.0, benchmark::Counter::kIsRate);
    state.counters["virtual_seconds_per_game"] = virtualSeconds / games;
    const std::string cleanup = std::string("rm -rf '") + dir + "'";
    if (std::system(cleanup.c_str()) != 0) state.SkipWithError("could not remove the temporary directory");
}
// The library raises the iteration count until a run lasts 3 s, so the setup above may execute
// several times, outside the timed loop.
BENCHMARK(BM_AutoplayGames)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
