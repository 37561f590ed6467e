/*
 * Runs the command-line tools, replay and autoplay, in place of the windowed game. runCommand()
 * settles the data folder first, then prepares the engine, checks the settings and hands over to
 * one tool, whose result it returns.
 */
#include "Commands.h"

#include <stdlib.h>

#include <filesystem>
#include <iostream>

#include "Startup.h"
#include "autoplay/Commands.h"
#include "autoplay/ReplayCommand.h"

namespace {

// The tools must not touch the player's own files (a replay writes the recorded player file),
// so unless a directory was named they work in a scratch one, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelotile-XXXXXX").string();
        // mkdtemp writes the final name over the X's in `pattern`; on failure path_ stays empty,
        // which runCommand() checks.
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

bool isCommand(const Options& options) {
    return !options.autoplay.empty() || options.autoplayJobs || !options.replay.empty();
}

int runCommand(Options options) {
    // Declared first so that the folder outlives the tool and is removed on every return.
    ScratchDirectory scratch;
    if (options.dataDir.empty()) {
        if (scratch.path().empty()) {
            std::cerr << "kelotile: no scratch folder could be made; name one with --data-dir\n";
            return 1;
        }
        options.dataDir = scratch.path();
    }
    prepareEngine(options);
    if (!settingsUsable()) return 1;
    // A replay wins over autoplay jobs, and jobs over plain autoplay, when several are given.
    if (!options.replay.empty()) return autoplay::runReplayCommand(options.replay, std::cout, std::cerr);
    if (options.autoplayJobs) return autoplay::runAutoplayJobsCommand(options.threads, std::cin, std::cout, std::cerr);
    // Without a seed the games start from 1, not from the clock.
    return autoplay::runAutoplayCommand(options.autoplay, options.games, options.seed.value_or(1), options.humanPlayer,
                                        options.threads, std::cin, std::cout, std::cerr);
}
