// How many games the autoplay bot finishes per minute, on 1, 2, 4 and every core of one process:
// the measure that decides how many games a level's win rate, the editor's check and the tuning
// can afford. The greedy bot plays level 3_5 of the default content on the level model, one game
// a session, the games of a batch shared by the autoplay thread pool.
//
// Goals: at least 10 x the games per minute of one core that the bot gave when it played each
// game through a headless game scene (kSceneBotGamesPerMinute below), and at least 0.8 x the core
// count in speed-up up to 8 cores.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "autoplay/Autoplay.h"
#include "autoplay/GameBatch.h"
#include "autoplay/ThreadPool.h"
#include "level/Definition.h"

namespace {

// The scene-driven bot on one core, measured on the development machine (15 cores, shared)
// before the bot moved to the level model: `kelotile --autoplay 3_5 --games 1000`, the median
// of five runs (5.46 s). Each of its games built a scene and wrote (and fsynced) the player's
// files into a scratch folder; it can no longer be run, so its figure is kept here.
constexpr double kSceneBotGamesPerMinute = 10990;
constexpr int kGamesPerThread = 200;

const level::Definition& levelThreeFive() {
    static const level::Definition definition = [] {
        std::ifstream file(std::string(KELO_ASSET_DIR) + "/mapObjects.json");
        const nlohmann::json content = nlohmann::json::parse(file, nullptr, false);
        std::string fault = "no level 3_5 in the content";
        std::optional<level::Definition> found;
        if (content.is_object()) {
            for (const nlohmann::json& map : content.value("objects", nlohmann::json::array())) {
                for (const nlohmann::json& entry : map.value("levelList", nlohmann::json::array())) {
                    if (entry.value("mapId", 0) == 3 && entry.value("levelId", 0) == 5) {
                        found = level::Definition::fromJson(entry, fault);
                    }
                }
            }
        }
        if (!found) std::fprintf(stderr, "autoplay_threads: %s\n", fault.c_str());
        return found.value_or(level::Definition());
    }();
    return definition;
}

// CPU seconds this process has used so far, every thread's.
double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_GreedyGames(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    autoplay::ThreadPool pool(threads);
    autoplay::Options options;
    options.games = kGamesPerThread * threads;
    std::int64_t games = 0;
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    for (auto _ : state) {
        autoplay::GameBatch batch(levelThreeFive(), options, pool);
        batch.wait();
        games += batch.done();
        // Fresh seeds every round, as a long run of the tools plays them.
        options.seed += static_cast<std::uint64_t>(options.games);
    }
    state.counters["games_per_minute"] = benchmark::Counter(static_cast<double>(games) * 60, benchmark::Counter::kIsRate);
    // On a shared machine the threads may get fewer cores than they ask for: the cores they got
    // tell a slow scheduler from a slow program.
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["cores_used"] = wall > 0 ? (processCpuSeconds() - cpuBefore) / wall : 0;
}

void threadCounts(benchmark::internal::Benchmark* b) {
    const int cores = autoplay::ThreadPool::coreCount();
    for (const int threads : {1, 2, 4, 8}) {
        if (threads < cores) b->Arg(threads);
    }
    b->Arg(cores);
}
BENCHMARK(BM_GreedyGames)->Apply(threadCounts)->UseRealTime()->MinTime(2.0)->Unit(benchmark::kMillisecond);

// Prints every run as usual and keeps its games per minute for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto counter = run.counters.find("games_per_minute");
            const auto cores = run.counters.find("cores_used");
            // The run's argument is its thread count.
            if (counter != run.counters.end() && cores != run.counters.end() && !run.run_name.args.empty()) {
                figures[std::stoi(run.run_name.args)] = {counter->second, cores->second};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    struct Figures {
        double perMinute = 0;
        double coresUsed = 0;
    };
    std::map<int, Figures> figures;  // by threads
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nthe scene-driven bot, one core (measured before the model): %8.0f games per minute\n",
                kSceneBotGamesPerMinute);
    const auto one = reporter.figures.find(1);
    for (const auto& [threads, f] : reporter.figures) {
        std::printf("%3d thread%s: %9.0f games per minute, %5.1f x the scene bot, on %4.1f cores", threads,
                    threads == 1 ? " " : "s", f.perMinute, f.perMinute / kSceneBotGamesPerMinute, f.coresUsed);
        if (one != reporter.figures.end() && one->second.perMinute > 0 && threads > 1) {
            const double speedUp = f.perMinute / one->second.perMinute;
            std::printf(": %5.2f x one thread (%.2f a thread, %.2f a core used)", speedUp, speedUp / threads,
                        speedUp / f.coresUsed);
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}
