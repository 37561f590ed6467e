#pragma once
// The server program under load: started on loopback port 0 with its own settings, optionally
// pinned to one CPU, its log sent to a file; stopped with SIGTERM at the end.
#include <string>

#include <sys/types.h>

namespace serverload {

class PinnedServer {
public:
    // cpu < 0: not pinned. Throws std::runtime_error when the server does not start.
    PinnedServer(const std::string& binary, const std::string& settingsFile, const std::string& logFile, int cpu);
    ~PinnedServer();
    PinnedServer(const PinnedServer&) = delete;
    PinnedServer& operator=(const PinnedServer&) = delete;

    // SIGTERM, then waits for the exit; its status (128 + the signal when a signal ended it).
    // The destructor does it when this was not called.
    int stop();

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // CPU seconds the server has used so far (user + system).
    double cpuSeconds() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace serverload
