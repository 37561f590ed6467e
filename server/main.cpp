// kelotile-server: the game's backend. See server/README.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "server/app/Server.h"
#include "server/collector/AnalyticsReport.h"
#include "server/config/Settings.h"
#include "server/service/Log.h"
#include "server/storage/Schema.h"
#include "server/storage/StorageWorker.h"

#ifndef KELO_SERVER_VERSION
// Used when the build defines no version of its own.
#define KELO_SERVER_VERSION "0"
#endif

namespace {

// `kelotile-server report [--days N] [the server's flags]`: the analytics table of the server
// these settings name.
int report(std::vector<std::string> arguments) {
    using namespace keloserver;
    // The number of days reported when the flag is absent.
    int days = 7;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--days") continue;
        char* end = nullptr;
        // With no argument after the flag, end stays null and the check below refuses it.
        // Otherwise end marks where parsing stopped, so "7x" is refused for the leftover "x" and
        // an empty argument for its value of 0.
        const long value = i + 1 < arguments.size() ? std::strtol(arguments[i + 1].c_str(), &end, 10) : 0;
        if (!end || *end || value < 1 || value > 3660) throw SettingsError("--days needs a number of days from 1");
        days = static_cast<int>(value);
        // Both the flag and its number are taken out, so that parseCommandLine sees only the
        // server's own flags. The indexes are valid because the check above has already required
        // the second argument. Only the first "--days" is handled here; a second one stays in the
        // list.
        arguments.erase(arguments.begin() + static_cast<long>(i), arguments.begin() + static_cast<long>(i) + 2);
        break;
    }
    const ServerSettings settings =
        loadSettings(parseCommandLine(arguments), [](const char* name) { return std::getenv(name); });
    // The report opens the database directly, without constructing a Server, and brings the schema
    // up to date before the query reads it.
    const std::unique_ptr<Database> db = openDatabase(settings.database);
    upgradeSchema(*db);
    std::cout << collector::analyticsReport(*db, days, nowMs());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace keloserver;
    // A peer gone mid-write is an error to handle, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // The word "report" counts only as the first argument. It is tested before the normal
        // parsing, and the call sits inside the try so that its errors get the same messages and
        // exit codes as the server's.
        if (argc > 1 && std::string(argv[1]) == "report") return report(std::vector<std::string>(argv + 2, argv + argc));
        const CommandLine line = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
        if (line.help) {
            std::cout << usage();
            return 0;
        }
        if (line.version) {
            std::cout << "kelotile-server " << KELO_SERVER_VERSION << "\n";
            return 0;
        }
        const ServerSettings settings = loadSettings(line, [](const char* name) { return std::getenv(name); });
        // Must come before the listening line, which asks this object for its address.
        Server server(settings);
        // The one line on standard output: whoever started the server reads the port here.
        std::cout << "listening on " << server.listeningOn() << std::endl;
        // The log line repeats the address and names the database kind, chosen by the "sqlite:"
        // prefix alone; the database setting itself is not written out.
        logLine("listening on " + server.listeningOn() + " (" +
                (settings.database.rfind("sqlite:", 0) == 0 ? "SQLite" : "PostgreSQL") + ")");
        server.run();
        return 0;
    } catch (const SettingsError& error) {
        // Exit code 2 means the settings or flags were wrong, and 1 any other standard exception.
        // This handler has to stand before the general one to be reached.
        std::cerr << "kelotile-server: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "kelotile-server: " << error.what() << "\n";
        return 1;
    }
}
