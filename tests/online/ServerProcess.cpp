/*
 * Runs the server binary as a child process and keeps what it prints. start() spawns it with both
 * output streams on one pipe, a reader thread cuts that into lines, and start() watches the lines
 * for the one that names the port. stop() and kill() differ only in the signal they hand to
 * reap(), which waits for the child and then joins the reader. The lines are shared between the
 * threads under mutex_.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace onlinetest {

ServerProcess::ServerProcess(std::string dataDir) : dataDir_(std::move(dataDir)) {}

ServerProcess::~ServerProcess() { stop(); }

bool ServerProcess::start() {
    if (running()) return true;
    int pipeEnds[2];
    // Close-on-exec keeps the original pipe ends out of the child; the dup2 copies made below do
    // not carry the flag and stay open there.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        failure_ = "no pipe";
        return false;
    }
    // After a successful start port_ holds the reported port, so the next start asks for the same
    // one.
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> args = {KELO_SERVER_BINARY, "--config", KELO_SERVER_CONFIG, "--data-dir", dataDir_,
                                     "--listen", listen};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The reader sees end of file only when every write end is closed; with this one open, joining
    // it would hang.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        pid_ = -1;
        failure_ = std::string("cannot run ") + KELO_SERVER_BINARY;
        return false;
    }
    // Assigning to a std::thread that is still joinable ends the program, so an earlier reader is
    // joined first. That also completes its lines before they are counted.
    if (reader_.joinable()) reader_.join();
    const size_t before = lines().size();
    reader_ = std::thread([this, fd = pipeEnds[0]] { readOutput(fd); });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> said = lines();
        for (size_t i = before; i < said.size(); ++i) {
            const std::string prefix = "listening on ";
            if (said[i].rfind(prefix, 0) != 0) continue;
            port_ = std::stoi(said[i].substr(said[i].rfind(':') + 1));
            return true;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // This waitpid has already collected the child, so its pid must not be signalled or
            // waited for again.
            pid_ = -1;
            failure_ = "the server ended before it listened";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    failure_ = "the server did not listen within ten seconds";
    kill();
    return false;
}

void ServerProcess::readOutput(int fd) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        // A read can end in the middle of a line: "ab\ncd" stores "ab" and keeps "cd" for the next
        // read.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(pending.substr(0, end));
        }
    }
    close(fd);
}

void ServerProcess::reap(int signal) {
    if (!running()) return;
    ::kill(pid_, signal);
    // A server that does not stop within ten seconds is a failure of its own; it is ended.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            failure_ = "the server did not stop within ten seconds";
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    // Joined last, since the reader runs until the child's end of the pipe closes.
    if (reader_.joinable()) reader_.join();
}

void ServerProcess::stop() { reap(SIGTERM); }
void ServerProcess::kill() { reap(SIGKILL); }

// Returns a copy, so callers can walk it while the reader adds more.
std::vector<std::string> ServerProcess::lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

}  // namespace onlinetest
