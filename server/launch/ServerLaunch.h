#pragma once
// Starting kelotile-server as a child process and learning its port from its "listening on
// HOST:PORT" line: for the server's tests, the game's online tests and the load benchmark. Not
// part of the server program.
#include <string>

#include <sys/types.h>

namespace keloserver::launch {

struct Launched {
    pid_t pid = -1;
    int port = 0;
};

// Runs `binary --config settingsFile` with its standard error in logFile, pinned to cpu when it is
// 0 or more, and waits for the listening line. Throws std::runtime_error (the child is gone then)
// when the line does not come in time.
Launched startServer(const std::string& binary, const std::string& settingsFile, const std::string& logFile,
                     int cpu = -1, double timeoutSeconds = 30);

}  // namespace keloserver::launch
