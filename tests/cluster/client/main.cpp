// cluster_client: the load and the checks of the cluster tests (tests/cluster/README.md).
//
//   cluster_client load --config FILE --url WS_URL --database URL [--players N] [--seconds S]
//                       [--settle S] [--expect-reconnects]
//     N players write through WS_URL (the balancer) for S seconds, then finish what is in
//     flight (within --settle seconds) and the database is checked: every acknowledged write
//     there exactly once, every player back online. Prints a line a second and a summary;
//     exits 0 when all is well, 1 otherwise.
//   cluster_client across --config FILE --instances WS_URL,WS_URL[,WS_URL] --database URL
//     sessions, leaderboards, push registrations and re-sent writes across instances
//     (CrossInstance.h).
//
// FILE is the servers' settings file, for the API key and secret the clients prove.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "CrossInstance.h"
#include "Ledger.h"
#include "LoadPlayer.h"

namespace {

using namespace clustertest;

// The defaults lie inside the bounds that parse sets at its end, so a run without the number flags
// uses 20 players, 20 seconds of writing and up to 45 seconds of settling.
struct Options {
    std::string mode;
    std::string config;
    std::string url;
    std::string database;
    std::vector<std::string> instances;
    int players = 20;
    double seconds = 20;
    double settle = 45;
    bool expectReconnects = false;
};

// Exit code 2 marks a wrong call, apart from the 1 that reports faults. Marked noreturn because
// std::exit does not come back, so callers need no path after it.
[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "cluster_client: %s\nsee the head of tests/cluster/client/main.cpp\n", why.c_str());
    std::exit(2);
}

// Reads the mode first, then flags in any order. What a mode requires is not checked here but in
// runLoad and runAcross.
Options parse(int argc, char** argv) {
    Options options;
    if (argc < 2) usage("no mode");
    options.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string flag = argv[i];
        // Takes the argument after the flag and moves i onto it, so the loop's own ++i lands on
        // the next flag: with "--players 50" at positions 2 and 3, i becomes 3 here and 4 for the
        // next turn.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(flag + " needs a value");
            return argv[++i];
        };
        if (flag == "--config") options.config = value();
        else if (flag == "--url") options.url = value();
        else if (flag == "--database") options.database = value();
        else if (flag == "--players") options.players = std::max(1, std::atoi(value().c_str()));
        else if (flag == "--seconds") options.seconds = std::atof(value().c_str());
        else if (flag == "--settle") options.settle = std::atof(value().c_str());
        else if (flag == "--expect-reconnects") options.expectReconnects = true;
        else if (flag == "--instances") {
            // Cuts the list at its commas: "a,b" gives two instances. A second --instances adds to
            // the first instead of replacing it.
            std::stringstream list(value());
            for (std::string url; std::getline(list, url, ',');) options.instances.push_back(url);
        } else usage("unknown flag " + flag);
    }
    // Bounded whatever is asked: these are tests.
    options.players = std::min(options.players, 200);
    // atof reads text that is no number as 0, so such a value ends as 1 second here, and 1000 ends
    // as 300.
    options.seconds = std::clamp(options.seconds, 1.0, 300.0);
    options.settle = std::clamp(options.settle, 1.0, 120.0);
    return options;
}

// Parsing without exceptions turns a file that cannot be opened or is not JSON into a value that
// is no object, so these cases and a missing key end in the same usage message. The endpoint is
// left for the caller: runLoad sets it, while runAcross passes its URLs separately.
sdk::backend::Platform platformOf(const std::string& configFile) {
    std::ifstream in(configFile);
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    if (!settings.is_object() || !settings.contains("api_key") || !settings.contains("api_secret"))
        usage("--config " + configFile + " holds no api_key and api_secret");
    sdk::backend::Platform platform;
    platform.apiKey = settings["api_key"].get<std::string>();
    platform.apiSecret = settings["api_secret"].get<std::string>();
    return platform;
}

// Takes a copy, so sorting leaves the caller's order alone. For an even count it gives the upper
// of the two middle values: 1, 2, 3, 4 gives index 2, which is 3. No values give 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One loop on this thread drives the players through update: first with writing on, then with
// writing off until they have settled or the time is up. The ledger is checked after that, and
// what the players themselves report is added to its faults.
int runLoad(const Options& options) {
    if (options.url.empty() || options.database.empty()) usage("load needs --url and --database");
    sdk::backend::Platform platform = platformOf(options.config);
    platform.endpoint = options.url;
    // A random number in the player names keeps this run's players apart from those an earlier run
    // may have left in the same database.
    const std::string tag = std::to_string(std::random_device{}());
    std::vector<std::unique_ptr<LoadPlayer>> players;
    for (int i = 0; i < options.players; ++i)
        players.push_back(std::make_unique<LoadPlayer>(platform, "cluster-" + tag + "-" + std::to_string(i)));

    const auto started = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - started).count(); };
    const auto count = [&](auto predicate) {
        return static_cast<int>(std::count_if(players.begin(), players.end(), [&](const auto& p) { return predicate(*p); }));
    };
    // Adds up two parts of each player's ledger, the number of levels and lastGems. The loop
    // compares the sum with its previous value to see whether anything was acknowledged since the
    // last turn.
    const auto acknowledged = [&] {
        long total = 0;
        for (const auto& p : players) total += static_cast<long>(p->acknowledged().levels.size()) + p->acknowledged().lastGems;
        return total;
    };
    const auto allSettled = [&] {
        return count([](const LoadPlayer& p) { return p.online() && p.signedIn() && p.settled(); }) == options.players;
    };
    // The hard end of the run, counted from the start: 20 + 45 = 65 seconds with the defaults.
    const double settleEnd = options.seconds + options.settle;
    double nextReport = 1;
    auto last = Clock::now();
    // The longest time in which no player had a write acknowledged (a failover's pause, say).
    long lastTotal = 0;
    // Starts with the loop, so the wait for the first acknowledgement counts as a pause too.
    auto lastProgress = Clock::now();
    double longestPause = 0;
    while (true) {
        // Read once a turn, so that writing, the end of the run and the report are judged by the
        // same moment.
        const double now = elapsed();
        const bool writing = now < options.seconds;
        // The run cannot end while writing is on, even if the players happen to be settled at that
        // instant.
        if (!writing && (allSettled() || now > settleEnd)) break;
        const auto tick = Clock::now();
        // The real time since the last turn, sleep included, so the players' clocks keep pace with
        // a slow turn.
        const float dt = std::chrono::duration<float>(tick - last).count();
        last = tick;
        for (auto& player : players) player->update(dt, writing);
        // Pauses are measured during the writing phase alone: while settling, no new writes are
        // asked for and silence is expected.
        if (writing) {
            const long total = acknowledged();
            if (total != lastTotal) {
                // A pause is closed by the acknowledgement that ends it: progress at 3.0 s and
                // next at 7.5 s gives 4.5 s.
                longestPause = std::max(longestPause, std::chrono::duration<double>(tick - lastProgress).count());
                lastTotal = total;
                lastProgress = tick;
            }
        }
        if (now >= nextReport) {
            // Advances by one instead of restarting from now, so the reports keep to whole seconds
            // and do not drift.
            nextReport += 1;
            std::printf("t=%.0f online=%d/%d acknowledged=%ld%s\n", now,
                        count([](const LoadPlayer& p) { return p.online(); }), options.players, acknowledged(),
                        writing ? "" : " (settling)");
            // Output to a pipe or file is buffered; flushing shows each line while the run is
            // still going.
            std::fflush(stdout);
        }
        // Keeps the loop from taking a whole core; it turns at most about 200 times a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    std::vector<double> outages;
    // Plain pointers into players, which keeps ownership and outlives the check.
    std::vector<const LoadPlayer*> checked;
    int errors = 0;
    for (const auto& player : players) {
        outages.insert(outages.end(), player->outages().begin(), player->outages().end());
        checked.push_back(player.get());
        errors += player->errorsSeen();
    }
    LedgerFinding finding = checkLedger(options.database, checked);
    const int online = count([](const LoadPlayer& p) { return p.online() && p.signedIn(); });
    const int terminated = count([](const LoadPlayer& p) { return p.terminated(); });
    if (online != options.players)
        finding.faults.push_back(std::to_string(options.players - online) + " players are not back online");
    if (terminated > 0) finding.faults.push_back(std::to_string(terminated) + " players had their session ended");
    if (!allSettled()) finding.faults.push_back("writes were still unanswered when the run ended");
    // With nothing acknowledged there is nothing the ledger could find missing, so an idle run
    // would pass without this.
    if (finding.acknowledgedWrites == 0) finding.faults.push_back("no write was acknowledged");
    // A run meant to break connections proves nothing if none broke.
    if (options.expectReconnects && outages.empty()) finding.faults.push_back("no player had to reconnect");

    // max_element gives the end iterator for an empty range, which must not be dereferenced.
    const double longest = outages.empty() ? 0 : *std::max_element(outages.begin(), outages.end());
    std::printf("cluster-client: %d players, %ld acknowledged writes (%d answers with an error, sent again), "
                "%zu reconnects (median %.2f s, longest %.2f s), longest pause in acknowledgements %.2f s, "
                "%d/%d online, %.1f s in all\n",
                finding.players, finding.acknowledgedWrites, errors, outages.size(), median(outages), longest,
                longestPause, online, options.players, elapsed());
    for (const std::string& fault : finding.faults) std::printf("FAULT: %s\n", fault.c_str());
    return finding.faults.empty() ? 0 : 1;
}

// Two instances are the least that lets something done on one be looked for on another.
int runAcross(const Options& options) {
    if (options.instances.size() < 2 || options.database.empty())
        usage("across needs --instances with at least two URLs, and --database");
    const std::vector<std::string> faults =
        checkAcrossInstances(platformOf(options.config), options.instances, options.database);
    for (const std::string& fault : faults) std::printf("FAULT: %s\n", fault.c_str());
    return faults.empty() ? 0 : 1;
}

}  // namespace

// Flags are parsed before the mode is looked at, so an unknown flag is reported ahead of an
// unknown mode. An exception from a run ends with 1, like a found fault.
int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    try {
        if (options.mode == "load") return runLoad(options);
        if (options.mode == "across") return runAcross(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cluster_client: %s\n", error.what());
        return 1;
    }
    usage("unknown mode " + options.mode);
}
