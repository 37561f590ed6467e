// server_load: a bounded load on the real server, on loopback: sign-ins per second (handshake and
// device sign-in), level-report writes per second with 1,000 connections open, and the latency of
// those writes at a steady 10,000 per second, for SQLite and PostgreSQL, as a table; beside them
// the same load on a bare Beast WebSocket echo of the exchange (server_echo) and SQLite alone
// taking the same writes in the storage worker's batches (sqlite_ceiling), with the server's
// figures as shares of those two.
//
//   server_load [--server-cpu N] [--load-cpus N] [--postgres URL] [--sign-ins N] [--writes N]
//               [--connections N] [--rate N] [--seconds S] [--sqlite-dir DIR]
//               [--idle-sessions N] [--idle-rss-mib M]
//   server_load --connect HOST:PORT --api-key K --api-secret S [--server-pid PID] [the same counts]
//
// It stays inside the CPUs it was given (taskset, a cgroup): the server, the echo and the SQLite
// ceiling each run pinned to one of them (the first unless told), the load on the next
// --load-cpus (2) of the others, never on the rest of the machine. Every phase stops at its count
// or its time, whichever comes first. The two databases are measured alike, so their figures
// make a fair pair: each run starts on an empty database (a new SQLite file in a temporary
// folder, or in --sqlite-dir, where a RAM disk shows the server without the disk; a new
// PostgreSQL database made in the cluster that --postgres or KELO_TEST_POSTGRES_URL reaches,
// dropped at the end), with the server's default number of database connections.
//
// --idle-sessions N then opens up to N signed-in sessions that stay silent, until the server's
// resident memory would pass --idle-rss-mib (100), and reports how many it held.
//
// --connect drives an endpoint already running (HAProxy in front of instances, say) with the
// given API key instead; with --server-pid its process's CPU share and memory are read.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CpuPlacement.h"
#include "LoadRun.h"
#include "Options.h"
#include "OwnServer.h"
#include "bench/support/BenchFlags.h"

namespace serverload {
namespace {

Options parse(int argc, char** argv) {
    using namespace benchsupport;
    Options options;
    options.postgres = testPostgresUrl();
    parseFlagsOrExit(argc, argv, "server_load",
                     {{"--server-cpu", wholeNumber(options.serverCpu)},
                      {"--load-cpus", wholeNumber(options.loadCpus)},
                      {"--postgres", text(options.postgres)},
                      {"--sign-ins", wholeNumber(options.signIns)},
                      {"--writes", wholeNumber(options.writes)},
                      {"--connections", wholeNumber(options.connections)},
                      {"--rate", wholeNumber(options.rate)},
                      {"--seconds", number(options.seconds)},
                      {"--sqlite-dir", text(options.sqliteDir)},
                      {"--idle-sessions", wholeNumber(options.idleSessions)},
                      {"--idle-rss-mib", number(options.idleRssMiB)},
                      {"--connect", text(options.connect)},
                      {"--api-key", text(options.apiKey)},
                      {"--api-secret", text(options.apiSecret)},
                      {"--server-pid", wholeNumber(options.serverPid)}});
    options.loadCpus = std::max(1, options.loadCpus);
    options.rate = std::max(1, options.rate);
    if (!options.connect.empty() && (options.apiKey.empty() || options.apiSecret.empty())) {
        std::fprintf(stderr, "server_load: --connect needs --api-key and --api-secret\n");
        std::exit(2);
    }
    return options;
}

Target connectTarget(const Options& options) {
    const std::size_t colon = options.connect.rfind(':');
    if (colon == std::string::npos) {
        std::fprintf(stderr, "server_load: --connect takes HOST:PORT\n");
        std::exit(2);
    }
    Target target;
    target.label = options.connect;
    boost::system::error_code error;
    const auto address = boost::asio::ip::make_address(options.connect.substr(0, colon), error);
    const std::string port = options.connect.substr(colon + 1);
    if (error || port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
        std::fprintf(stderr, "server_load: --connect takes an IP address and a port, not \"%s\"\n", options.connect.c_str());
        std::exit(2);
    }
    target.endpoint = {address, static_cast<unsigned short>(std::stoi(port))};
    target.account = {options.apiKey, options.apiSecret};
    target.pid = options.serverPid;
    return target;
}

Result measureOwn(const Options& options, const std::string& binary, const std::string& postgres,
                  const std::string& label, int loadThreads) {
    OwnServer server(options, binary, postgres, label);
    Result result = LoadRun(options, server.target(), loadThreads).measure();
    std::tie(result.flushP50, result.flushP99) = server.diskFlushMs();
    result.serverExit = server.stop();
    return result;
}

// sqlite_ceiling's writes per second, run on the server's CPU; 0 when it fails.
double sqliteCeiling(const Options& options) {
    const std::string dir = options.sqliteDir.empty() ? std::filesystem::temp_directory_path().string() : options.sqliteDir;
    // The command is made of this build's program path and numbers, and the folder in single
    // quotes, which a folder holding one could break out of: such a folder gets no ceiling.
    if (dir.find('\'') != std::string::npos) return 0;
    const std::string command = "taskset -c " + std::to_string(options.serverCpu) + " '" KELO_SQLITE_CEILING_BINARY
                                "' --writes " + std::to_string(options.writes) + " --players " +
                                std::to_string(std::max(1, options.connections)) + " --seconds " +
                                std::to_string(options.seconds) + " --dir '" + dir + "'";
    FILE* out = popen(command.c_str(), "r");
    if (!out) return 0;
    double perSecond = 0;
    char line[256];
    while (std::fgets(line, sizeof line, out)) std::sscanf(line, "writes/s %lf", &perSecond);
    return pclose(out) == 0 ? perSecond : 0;
}

// A figure, or "-" for one the run could not read (a negative value).
std::string figure(const char* format, double value) {
    if (value < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void printTable(const std::vector<Result>& results) {
    // CPU: the server's / the load's, 100% being one CPU.
    std::printf("| server                     | sign-ins/s | CPU server/load | writes/s | CPU server/load | p50 ms | p99 ms | paced writes/s | paced p50 ms | paced p99 ms | disk flush p50/p99 ms | failures |\n");
    std::printf("|----------------------------|-----------:|----------------:|---------:|----------------:|-------:|-------:|---------------:|-------------:|-------------:|----------------------:|---------:|\n");
    for (const Result& r : results)
        std::printf("| %-26s | %10.0f | %6s / %6s | %8.0f | %6s / %6s | %6.2f | %6.2f | %14.0f | %12.2f | %12.2f | %10s / %-10s | %8d |\n",
                    r.label.c_str(), r.signInsPerSecond, figure("%.0f%%", 100 * r.signInCpu).c_str(),
                    figure("%.0f%%", 100 * r.signInLoadCpu).c_str(), r.writesPerSecond,
                    figure("%.0f%%", 100 * r.writeCpu).c_str(), figure("%.0f%%", 100 * r.writeLoadCpu).c_str(),
                    r.saturatedP50, r.saturatedP99, r.pacedRate, r.pacedP50, r.pacedP99,
                    figure("%.2f", r.flushP50).c_str(), figure("%.2f", r.flushP99).c_str(), r.failures);
}

void printIdle(const std::vector<Result>& results, const Options& options) {
    for (const Result& r : results) {
        if (r.idleSessions == 0 && r.idleResidentMiB == 0) continue;
        const double perSession = r.idleSessions > 0 ? (r.idleResidentMiB - r.startResidentMiB) * 1024 / r.idleSessions : 0;
        std::printf("\nidle sessions (%s): %d held at %.1f MiB resident (bound %.0f MiB, at most %d opened); "
                    "%.1f MiB before the first, about %.1f KiB each\n",
                    r.label.c_str(), r.idleSessions, r.idleResidentMiB, options.idleRssMiB, options.idleSessions,
                    r.startResidentMiB, perSession);
    }
}

double ratio(double part, double whole) { return whole > 0 ? part / whole : 0; }

// The server's figures as shares of the echo's and of SQLite alone.
void printComparison(const std::vector<Result>& servers, const Result& echo, double ceiling) {
    std::printf("\nbeside the bare echo and SQLite alone (goals: sign-ins and writes at least 0.6x the echo's, "
                "paced p99 at most 3x the echo's)\n\n");
    std::printf("| server                     | sign-ins / echo | writes / echo | paced p99 / echo | writes / SQLite ceiling |\n");
    std::printf("|----------------------------|----------------:|--------------:|-----------------:|------------------------:|\n");
    for (const Result& r : servers)
        std::printf("| %-26s | %14.2fx | %12.2fx | %15.1fx | %22.2fx |\n", r.label.c_str(),
                    ratio(r.signInsPerSecond, echo.signInsPerSecond), ratio(r.writesPerSecond, echo.writesPerSecond),
                    ratio(r.pacedP99, echo.pacedP99), ratio(r.writesPerSecond, ceiling));
}

}  // namespace
}  // namespace serverload

int main(int argc, char** argv) {
    using namespace serverload;
    const Options options = parse(argc, argv);
    // Every connection is a descriptor here and one in the server (which inherits this limit).
    benchsupport::raiseOpenFileLimit();
    const bool connecting = !options.connect.empty();
    const Placement placement = placeOnGivenCpus(!connecting, options.serverCpu, options.loadCpus);
    Options placed = options;
    placed.serverCpu = placement.serverCpu;
    const int loadThreads = placement.loadCpuCount;
    try {
        if (connecting) {
            const std::vector<Result> results = {LoadRun(placed, connectTarget(placed), loadThreads).measure()};
            std::printf("load on CPUs %s against %s; %d connections open for the writes; paced at %d writes/s\n\n",
                        placement.loadCpus.c_str(), placed.connect.c_str(), placed.connections, placed.rate);
            printTable(results);
            printIdle(results, placed);
            return 0;
        }
        std::vector<Result> servers;
        servers.push_back(measureOwn(placed, KELO_SERVER_BINARY, "", "kelotile-server SQLite", loadThreads));
        if (!placed.postgres.empty())
            servers.push_back(measureOwn(placed, KELO_SERVER_BINARY, placed.postgres, "kelotile-server PostgreSQL", loadThreads));
        Options echoOptions = placed;
        echoOptions.idleSessions = 0;
        const Result echo = measureOwn(echoOptions, KELO_ECHO_BINARY, "", "Beast echo (server_echo)", loadThreads);
        const double ceiling = sqliteCeiling(placed);
        std::printf("server on CPU %d, load on CPUs %s; each database new, with the server's default connections; "
                    "%d connections open for the writes; paced at %d writes/s\n\n",
                    placed.serverCpu, placement.loadCpus.c_str(), placed.connections, placed.rate);
        std::vector<Result> all = servers;
        all.push_back(echo);
        printTable(all);
        std::printf("\nSQLite ceiling (sqlite_ceiling on CPU %d: the same writes, up to 512 a transaction): %.0f writes/s\n",
                    placed.serverCpu, ceiling);
        printComparison(servers, echo, ceiling);
        printIdle(servers, placed);
        std::printf("\ntargets: 2000 sign-ins/s, 10000 writes/s, p99 <= 10 ms (server on one core)\n");
        const bool serverFailed =
            std::any_of(all.begin(), all.end(), [](const Result& r) { return r.serverExit != 0; });
        return serverFailed ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_load: %s\n", error.what());
        return 1;
    }
}
