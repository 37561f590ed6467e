#pragma once
// The load's phases against one server (kelotile-server, the bare echo, or an endpoint already
// running such as HAProxy): sign-ins, connections opened and paced then saturated level
// reports, and idle sessions opened until the server's memory reaches a bound. Every phase
// stops at its count or its time, whichever comes first.
#include <memory>
#include <string>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <sys/types.h>

#include "LoadClient.h"
#include "Options.h"
#include "Tally.h"

namespace serverload {

struct Target {
    std::string label;
    boost::asio::ip::tcp::endpoint endpoint;
    Account account;
    pid_t pid = -1;  // the server's process when known: its CPU time and memory are read
};

struct Result {
    std::string label;
    double flushP50 = -1, flushP99 = -1;  // -1: the run started no server, so knows no disk of its
    double signInsPerSecond = 0;
    double signInCpu = -1;  // the server's share of a CPU; -1 when its process is not known
    double writesPerSecond = 0;
    double writeCpu = -1;
    double signInLoadCpu = 0, writeLoadCpu = 0;  // the load's own use of CPUs (1.0 = one CPU)
    double saturatedP50 = 0, saturatedP99 = 0;
    double pacedRate = 0, pacedP50 = 0, pacedP99 = 0;
    int idleSessions = 0;          // idle signed-in sessions held at the memory bound or fewer
    double idleResidentMiB = 0;    // the server's memory with them open
    double startResidentMiB = 0;   // and before the first was opened
    int failures = 0;
    int serverExit = 0;  // the server's exit status after its SIGTERM
};

class LoadRun {
public:
    LoadRun(const Options& options, Target target, int loadThreads);
    // Runs the phases the options ask for and closes every connection it opened.
    Result measure();

private:
    struct Phase;
    std::shared_ptr<LoadClient> newClient(const std::string& device);
    Phase startPhase() const;
    double cpuShare(const Phase& phase, const Tally& tally) const;
    double loadCpuShare(const Phase& phase, const Tally& tally) const;
    void signIns();
    // Signs count new devices in and keeps their connections in `into`; the number that failed.
    int openSessions(int count, const std::string& prefix, std::vector<std::shared_ptr<LoadClient>>& into);
    void saturatedWrites();
    void pacedWrites();
    void idleSessions();
    void closeAll(std::vector<std::shared_ptr<LoadClient>>& clients);

    const Options& options_;
    const Target target_;
    Loops loops_;
    std::vector<std::shared_ptr<LoadClient>> open_;
    std::string tag_;
    Result result_;
};

// A tag no earlier run used, for device ids and names.
std::string randomTag();

}  // namespace serverload
