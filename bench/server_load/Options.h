#pragma once
// What one run of server_load was asked to do (its flags; see main.cpp).
#include <string>

namespace serverload {

struct Options {
    int serverCpu = -1;  // the first CPU this run may use
    int loadCpus = 2;    // how many of the others the load takes
    std::string postgres;
    int signIns = 20000;
    int writes = 200000;
    int connections = 1000;
    int rate = 10000;
    double seconds = 15;
    int signInConcurrency = 400;
    std::string sqliteDir;
    // Idle signed-in sessions opened until the server's memory reaches idleRssMiB (0: none).
    int idleSessions = 0;
    double idleRssMiB = 100;
    // An endpoint already running (HAProxy, an instance), driven instead of a server of the run's
    // own; serverPid, when given, is the process whose CPU time and memory are read.
    std::string connect;
    std::string apiKey;
    std::string apiSecret;
    int serverPid = -1;
};

}  // namespace serverload
