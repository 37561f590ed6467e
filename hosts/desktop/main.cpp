// kelotile: the game on a desktop, in an SDL window, or without one as a screenshot, the bot or
// a replay.
#include <cstdio>

#include "Commands.h"
#include "Flags.h"
#include "Screenshot.h"
#include "Startup.h"
#include "Recording.h"
#include "WindowHost.h"
#include "app/ScreenShapes.h"

// The exit status is 2 for a bad command line, 1 for a failed start, or whatever the chosen mode
// returns. Help, version, screen shapes and commands are answered before prepareEngine is called
// here.
int main(int argc, char** argv) {
    const ParsedFlags parsed = parseFlags(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kelotile: %s\n%s", parsed.error.c_str(), usage());
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kelotile %s\n", KELO_VERSION);
        return 0;
    }
    if (options.screenShapes) {
        for (const ScreenShape& shape : kScreenShapes) std::printf("%s %.0fx%.0f\n", shape.name, shape.width, shape.height);
        return 0;
    }
    if (isCommand(options)) return runCommand(options);
    // The order is fixed: the settings are checked once they are loaded, and a recording begins
    // only after the session's seed has been chosen.
    sdk::DesktopHostBridge& bridge = prepareEngine(options);
    if (!settingsUsable()) return 1;
    if (!options.record.empty() && !startSessionRecording(options)) return 1;
    return options.screenshot.empty() ? runWindow(options, bridge) : runScreenshot(options);
}
