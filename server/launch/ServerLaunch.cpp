/*
 * Forks, redirects the child's standard output into a pipe and its standard error into the log
 * file, then executes the server. The parent reads the pipe until a whole line, end of file or the
 * deadline, and either returns the process id and port or kills and reaps the child before
 * throwing. After success the caller owns the running process.
 */
#include "server/launch/ServerLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace keloserver::launch {

Launched startServer(const std::string& binary, const std::string& settingsFile, const std::string& logFile, int cpu,
                     double timeoutSeconds) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe for the server's output");
    Launched launched;
    launched.pid = fork();
    if (launched.pid < 0) throw std::runtime_error("cannot start " + binary);
    if (launched.pid == 0) {
        // Only calls that are safe between fork and exec.
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        dup2(out[1], STDOUT_FILENO);
        const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) dup2(log, STDERR_FILENO);
        close(out[0]);
        close(out[1]);
        execl(binary.c_str(), binary.c_str(), "--config", settingsFile.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the parent's exit handlers and stdio buffers,
        // which the child has a copy of.
        _exit(127);
    }
    // The parent must drop its copy of the write end, or read would never report end of file when
    // the child dies early.
    close(out[1]);
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready = {out[0], POLLIN, 0};
        // Waits at most 100 ms at a time so the deadline is checked again even while the child is
        // silent.
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[256];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        line.append(chunk, static_cast<std::size_t>(got));
    }
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        kill(launched.pid, SIGKILL);
        waitpid(launched.pid, nullptr, 0);
        throw std::runtime_error("the server did not start; it printed \"" + line + "\" (its log: " + logFile + ")");
    }
    // stoi stops at the line's newline, so "40123\n" gives 40123.
    launched.port = std::stoi(line.substr(prefix.size()));
    return launched;
}

}  // namespace keloserver::launch
