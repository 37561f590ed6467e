#pragma once
// Where the server and the load run, inside the CPUs this run was given (taskset, a cgroup).
#include <string>

namespace serverload {

struct Placement {
    int serverCpu = -1;    // -1 when the run starts no server
    std::string loadCpus;  // for the report: "4,5"
    int loadCpuCount = 0;
};

// Of the CPUs given, the server takes one (serverCpu, or the first given when it is -1; none
// when withServer is false) and the load (this process and the threads it starts from now on)
// the next loadCpus of the others, so that the two never share a core and the load does not
// spread over the rest of the machine. With too few CPUs given, the load takes what is left, or
// shares the server's when nothing is. Exits when serverCpu is not among those given.
Placement placeOnGivenCpus(bool withServer, int serverCpu, int loadCpus);

}  // namespace serverload
