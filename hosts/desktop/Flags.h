#pragma once
// The desktop program's command line.
#include <cstdint>
#include <optional>
#include <string>

struct Options {
    int width = 540, height = 960;  // the frame, in pixels; portrait like the phone
    std::string dataDir;            // empty: the user's data directory
    std::string language;           // "en" or "tr"; empty: from the locale
    std::optional<std::uint64_t> seed;
    std::string screenshot;  // a PNG to write instead of opening a window
    std::string scene;       // with a screenshot: a named scene instead of the first one
    double after = 1.0;      // with a screenshot: seconds of play before it is taken
    std::string autoplay;    // a level (M_L) for the bot to play instead of opening a window
    int games = 1;           // with autoplay: how many games, from seeds seed, seed + 1, ...
    bool humanPlayer = false;  // with autoplay: the human model instead of the greedy bot
    bool autoplayJobs = false;  // batches of bot games read from standard input (the level tools)
    int threads = 0;            // with autoplay: threads playing the games; 0: one per core
    std::string replay;      // a recorded session to play back instead of opening a window
    std::string record;      // in the window: where to record the session
    bool editor = false;            // the level editor instead of the game
    bool help = false, version = false;
    bool screenShapes = false;  // print the window shapes the game is made for and stop
};

struct ParsedFlags {
    Options options;
    std::string error;  // empty when the line was understood
};

ParsedFlags parseFlags(int argc, const char* const* argv);
const char* usage();
