#include "PinnedServer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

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
    if (pid_ < 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

double PinnedServer::cpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which sits in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i == 14 || i == 15) ticks += std::stod(field);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace serverload
