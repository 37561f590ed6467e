/*
 * Turns the command line into an Options and an error text. parseFlags walks the arguments once:
 * plain switches set their field directly, and flags with a value go through a table that maps
 * each name to a small parser writing into the Options. The first bad argument ends the walk, so
 * the options beside an error are only partly filled. Rules between flags are checked after the
 * last argument, which makes the order of flags on the line irrelevant to them.
 */
#include "Flags.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Frames beyond this are refused rather than failing later inside the GPU driver.
constexpr int kLargestFrame = 8192;
// A screenshot steps the clock frame by frame; an hour is already far more than any screen needs.
constexpr double kLongestWait = 3600;
// Both limits must stay within the range of int, because parseCount narrows the checked long to
// one.
constexpr long kMostGames = 1000000;
constexpr long kMostThreads = 1024;

// Reads "540x960": strtol stops at the x, and the second number starts right after it and must
// reach the end of the text. "540x" fails because no digits follow, and a number too big for long
// comes back as LONG_MAX, which the upper limit refuses. Width and height are written only when
// both are good.
bool parseSize(const std::string& text, int& width, int& height) {
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || (*end != 'x' && *end != 'X')) return false;
    const char* rest = end + 1;
    const long h = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0' || w < 1 || h < 1 || w > kLargestFrame || h > kLargestFrame) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The digits-only test comes first because strtoull would accept a minus sign and wrap: "-1" would
// become 18446744073709551615.
bool parseSeed(const std::string& text, std::uint64_t& seed) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull reports overflow only through errno and does not clear it on success, so an old
    // error would otherwise refuse a good seed.
    errno = 0;
    seed = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

// The whole text must be a number from 0 to kLongestWait: "1.5" passes and "1.5s" does not. strtod
// also reads "inf" and "nan", hence the isfinite test. The result is stored before it is judged,
// so it counts only when this returns true.
bool parseSeconds(const std::string& text, double& seconds) {
    char* end = nullptr;
    seconds = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && std::isfinite(seconds) && seconds >= 0 && seconds <= kLongestWait;
}

// Accepts 1 to `most` and leaves `into` alone otherwise. Zero is refused, so the 0 that means one
// thread per core can only come from the default in Options.
bool parseCount(const std::string& text, long most, int& into) {
    char* end = nullptr;
    const long count = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || count < 1 || count > most) return false;
    into = static_cast<int>(count);
    return true;
}

// Empty text is refused because an empty string in Options means the flag was not given;
// conflicts() relies on that.
bool setText(const std::string& text, std::string& into) {
    into = text;
    return !text.empty();
}

using ValueFlag = std::function<bool(const std::string&, Options&)>;

// Built on the first call and then shared. Keys carry their dashes but no "=value" part, and a
// parser returning false makes parseFlags report a bad value.
const std::map<std::string, ValueFlag>& valueFlags() {
    static const std::map<std::string, ValueFlag> flags = {
        {"--size", [](const std::string& v, Options& o) { return parseSize(v, o.width, o.height); }},
        {"--data-dir", [](const std::string& v, Options& o) { return setText(v, o.dataDir); }},
        {"--lang", [](const std::string& v, Options& o) { return (v == "en" || v == "tr") && setText(v, o.language); }},
        {"--seed",
         [](const std::string& v, Options& o) {
             // Parsed into a local so that the optional stays unset unless the seed is good.
             std::uint64_t seed = 0;
             if (!parseSeed(v, seed)) return false;
             o.seed = seed;
             return true;
         }},
        {"--screenshot", [](const std::string& v, Options& o) { return setText(v, o.screenshot); }},
        {"--scene", [](const std::string& v, Options& o) { return setText(v, o.scene); }},
        {"--after", [](const std::string& v, Options& o) { return parseSeconds(v, o.after); }},
        {"--autoplay", [](const std::string& v, Options& o) { return setText(v, o.autoplay); }},
        {"--games", [](const std::string& v, Options& o) { return parseCount(v, kMostGames, o.games); }},
        {"--threads", [](const std::string& v, Options& o) { return parseCount(v, kMostThreads, o.threads); }},
        {"--player",
         [](const std::string& v, Options& o) {
             // Assigned on either name, so with "--player human --player greedy" the last one
             // wins.
             o.humanPlayer = v == "human";
             return v == "human" || v == "greedy";
         }},
        {"--replay", [](const std::string& v, Options& o) { return setText(v, o.replay); }},
        {"--record", [](const std::string& v, Options& o) { return setText(v, o.record); }},
    };
    return flags;
}

// What is wrong with a line of known flags that do not go together; empty when nothing is.
std::string conflicts(const Options& o, bool sceneOrWait, bool games, bool threads) {
    // Each bool adds 0 or 1: a line with --screenshot and --replay gives 2 and is refused, while 0
    // means the game runs in the window.
    const int modes = !o.screenshot.empty() + !o.autoplay.empty() + o.autoplayJobs + !o.replay.empty();
    if (modes > 1) return "--screenshot, --autoplay, --autoplay-jobs and --replay exclude each other";
    if (!o.record.empty() && modes > 0) return "--record goes with the window only";
    // --screenshot is left out of this test on purpose, since the editor can be photographed too.
    if (o.editor && (!o.autoplay.empty() || o.autoplayJobs || !o.replay.empty() || !o.record.empty())) {
        return "--editor goes with the window or --screenshot only";
    }
    // The three bool parameters tell that a flag was typed. The options cannot: "--after 1" leaves
    // the same value as the default.
    if (sceneOrWait && o.screenshot.empty()) return "--scene and --after need --screenshot";
    if (games && o.autoplay.empty()) return "--games and --player need --autoplay";
    if (threads && o.autoplay.empty() && !o.autoplayJobs) return "--threads needs --autoplay or --autoplay-jobs";
    return "";
}

}  // namespace

// Starts at 1 because argv[0] is the program. An empty error in the result means success.
ParsedFlags parseFlags(int argc, const char* const* argv) {
    ParsedFlags parsed;
    bool sceneOrWait = false, games = false, threads = false;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i], value;
        bool hasValue = false;
        // Splits "--size=540x960" at the first equals sign, so "--replay=a=b" keeps "a=b" as its
        // value. An argument without two leading dashes stays whole.
        if (const auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
            hasValue = true;
        }
        // Parsing goes on after --help and --version, so a later unknown option still produces an
        // error.
        if (flag == "--help" || flag == "-h") {
            parsed.options.help = true;
            continue;
        }
        if (flag == "--version") {
            parsed.options.version = true;
            continue;
        }
        if (flag == "--screen-shapes") {
            parsed.options.screenShapes = true;
            continue;
        }
        if (flag == "--editor") {
            parsed.options.editor = true;
            continue;
        }
        if (flag == "--autoplay-jobs") {
            parsed.options.autoplayJobs = true;
            continue;
        }
        const auto found = valueFlags().find(flag);
        if (found == valueFlags().end()) {
            parsed.error = "unknown option " + flag;
            return parsed;
        }
        // Tests hasValue and not an empty value: "--scene=" was given a value, an empty one, and
        // must be refused by its parser instead of swallowing the next argument.
        if (!hasValue) {
            if (i + 1 >= argc) {
                parsed.error = flag + " needs a value";
                return parsed;
            }
            // The next argument is taken whatever it looks like, which lets "--autoplay -" work.
            // Advancing i keeps it from being read as a flag itself.
            value = argv[++i];
        }
        if (!found->second(value, parsed.options)) {
            parsed.error = "bad value for " + flag + ": " + value;
            return parsed;
        }
        // Reached only by flags whose value was accepted; conflicts() needs these marks.
        sceneOrWait = sceneOrWait || flag == "--scene" || flag == "--after";
        games = games || flag == "--games" || flag == "--player";
        threads = threads || flag == "--threads";
    }
    parsed.error = conflicts(parsed.options, sceneOrWait, games, threads);
    return parsed;
}

// The defaults are typed out in this text, so a changed default in Options (540x960, 1 second,
// seed and thread rules) must be changed here as well.
const char* usage() {
    return "usage: kelotile [options]\n"
           "  --size WxH            window (or screenshot) size in pixels, default 540x960\n"
           "  --data-dir DIR        where the game keeps its files (default: $XDG_DATA_HOME/kelotile\n"
           "                        or ~/.local/share/kelotile)\n"
           "  --lang en|tr          language of the texts (default: from LC_ALL or LANG)\n"
           "  --seed N              seed of the random source (default: from the clock)\n"
           "  --screenshot FILE.png draw without a window and write one frame as a PNG\n"
           "    --scene NAME        open this scene instead of the first one\n"
           "    --after SECONDS     play this long before the frame is taken (default 1)\n"
           "  --editor              open the level editor (map list, level designer, upload)\n"
           "  --autoplay M_L        let the bot play level L of map M and print the results\n"
           "                        (- instead of M_L: a level's JSON read from standard input)\n"
           "    --games N           play N games, seeds --seed (default 1), --seed + 1, ...\n"
           "    --player greedy|human  the greedy bot (default) or the human-like model\n"
           "    --threads N         play the games on N threads (default: one per core)\n"
           "  --autoplay-jobs       play batches of bot games, one JSON job a line of standard\n"
           "                        input, answering each with one line (tools/tune-levels)\n"
           "  --replay FILE         play a recorded session back and print its result\n"
           "  --record FILE         in the window: record the session for --replay\n"
           "  (--autoplay and --replay keep their files in a scratch folder unless --data-dir is given)\n"
           "  --screen-shapes       list the window shapes the game is made for (name WxH), as\n"
           "                        tools/contact-sheet photographs them\n"
           "  --help, --version\n"
           "Environment: KELO_ASSET_ROOTS=dir1:dir2 replaces the asset folders; KELO_<SETTING>\n"
           "overrides a setting (KELO_INTERNET=off plays offline).\n";
}
