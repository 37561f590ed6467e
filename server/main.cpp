// kelotile-server: the game's backend. See server/README.md.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "server/app/Server.h"
#include "server/config/Settings.h"
#include "server/service/Log.h"

#ifndef KELO_SERVER_VERSION
#define KELO_SERVER_VERSION "0"
#endif

int main(int argc, char** argv) {
    using namespace keloserver;
    // A peer gone mid-write is an error to handle, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    try {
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
        Server server(settings);
        // The one line on standard output: whoever started the server reads the port here.
        std::cout << "listening on " << server.listeningOn() << std::endl;
        logLine("listening on " + server.listeningOn() + " (" +
                (settings.database.rfind("sqlite:", 0) == 0 ? "SQLite" : "PostgreSQL") + ")");
        server.run();
        return 0;
    } catch (const SettingsError& error) {
        std::cerr << "kelotile-server: " << error.what() << "\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "kelotile-server: " << error.what() << "\n";
        return 1;
    }
}
