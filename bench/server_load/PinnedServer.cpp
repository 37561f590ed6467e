/*
 * Starts the server through the launch helper and ends it with a signal and a wait; pid_ also
 * tells whether a child is still to be reaped.
 */
#include "PinnedServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ProcessStats.h"
#include "server/launch/ServerLaunch.h"

namespace serverload {

PinnedServer::PinnedServer(const std::string& binary, const std::string& settingsFile, const std::string& logFile,
                           int cpu) {
    const keloserver::launch::Launched launched = keloserver::launch::startServer(binary, settingsFile, logFile, cpu);
    pid_ = launched.pid;
    port_ = launched.port;
}

PinnedServer::~PinnedServer() { stop(); }

int PinnedServer::stop() {
    // The destructor's call after an explicit stop() ends here.
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // An end by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

double PinnedServer::cpuSeconds() const { return cpuSecondsOf(pid_); }

}  // namespace serverload
