/*
 * Splits the CPUs this process may use between a server and the load. It reads the affinity mask,
 * takes the server's CPU out of a copy, then pins the calling thread to CPUs picked from the rest.
 * The server's CPU is only returned, for the caller to apply.
 */
#include "CpuPlacement.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>

namespace serverload {
namespace {

std::string cpuList(const cpu_set_t& set) {
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
}

}  // namespace

Placement placeOnGivenCpus(bool withServer, int serverCpu, int loadCpus) {
    cpu_set_t given;
    CPU_ZERO(&given);
    if (sched_getaffinity(0, sizeof given, &given) != 0) {
        std::perror("server_load: sched_getaffinity");
        std::exit(1);
    }
    Placement placement;
    cpu_set_t others = given;
    if (withServer) {
        if (serverCpu < 0) {
            // The search ends because a thread's affinity mask holds at least one CPU.
            serverCpu = 0;
            while (!CPU_ISSET(serverCpu, &given)) ++serverCpu;
        } else if (serverCpu >= CPU_SETSIZE || !CPU_ISSET(serverCpu, &given)) {
            std::fprintf(stderr, "server_load: --server-cpu %d is not among the CPUs this run was given (%s)\n",
                         serverCpu, cpuList(given).c_str());
            std::exit(2);
        }
        placement.serverCpu = serverCpu;
        CPU_CLR(serverCpu, &others);
    }
    // Reached when the server took the only CPU; the affinity then stays as it was.
    if (CPU_COUNT(&others) == 0) {
        placement.loadCpus = cpuList(given) + " (shared with the server)";
        placement.loadCpuCount = 1;
        return placement;
    }
    // The next CPUs after the server's, wrapping round: neighbours, as taskset -c N-M gives them.
    cpu_set_t load;
    CPU_ZERO(&load);
    const int start = serverCpu < 0 ? 0 : serverCpu + 1;
    // Given CPUs 0-7, server on 6 and loadCpus 2, this picks 7, then 0. One full turn ends the
    // search if fewer are left.
    for (int step = 0; step < CPU_SETSIZE && CPU_COUNT(&load) < loadCpus; ++step) {
        const int cpu = (start + step) % CPU_SETSIZE;
        if (CPU_ISSET(cpu, &others)) CPU_SET(cpu, &load);
    }
    sched_setaffinity(0, sizeof load, &load);
    placement.loadCpus = cpuList(load);
    placement.loadCpuCount = CPU_COUNT(&load);
    return placement;
}

}  // namespace serverload
