#pragma once
// A server the run starts for itself: kelotile-server on a new SQLite file or a new PostgreSQL
// database, or the bare echo, pinned to its CPU, with settings that lift every limit a load
// would hit, in a folder of its own removed at the end.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "FreshPostgres.h"
#include "LoadRun.h"
#include "Options.h"
#include "PinnedServer.h"

namespace serverload {

class OwnServer {
public:
    // postgresCluster: "" for SQLite. Throws std::exception when the server does not start.
    OwnServer(const Options& options, const std::string& binary, const std::string& postgresCluster,
              const std::string& label);
    ~OwnServer();

    const Target& target() const { return target_; }
    // How long this folder's disk takes to make 8 KiB durable (write and fdatasync), p50 and p99
    // in ms: the floor under the latency of any acknowledged write.
    std::pair<double, double> diskFlushMs() const;
    // SIGTERM and the exit status; the log goes to standard error when the status is not 0, since
    // a server that does not exit cleanly (a crash, a sanitizer's report) spoils the figures.
    int stop();

private:
    std::filesystem::path folder_;
    std::unique_ptr<FreshPostgres> postgres_;
    std::unique_ptr<PinnedServer> server_;
    Target target_;
};

}  // namespace serverload
