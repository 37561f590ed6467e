#include "support/ServerProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace keloserver::testing {

nlohmann::json baseSettings(const std::string& databaseUrl, const std::string& folder) {
    return {{"api_key", kTestApiKey},
            {"api_secret", kTestApiSecret},
            {"listen", "127.0.0.1:0"},
            {"database", databaseUrl},
            {"data_dir", folder},
            {"database_connections", 2}};
}

ServerProcess::ServerProcess(nlohmann::json settings, std::string folder)
    : settings_(std::move(settings)), folder_(std::move(folder)) {}

ServerProcess::~ServerProcess() {
    if (running()) kill();
}

bool ServerProcess::start() {
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++starts_) + "-" +
                            std::to_string(reinterpret_cast<std::uintptr_t>(this) % 100000);
    const std::string settingsFile = folder_ + "/server-" + tag + ".json";
    std::ofstream(settingsFile) << settings_.dump(2);
    logFile_ = folder_ + "/server-" + tag + ".log";

    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string binary = KELO_SERVER_BINARY;
    std::string flag = "--config";
    char* argv[] = {binary.data(), flag.data(), const_cast<char*>(settingsFile.c_str()), nullptr};
    const int spawned = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        pid_ = -1;
        ADD_FAILURE() << "cannot start " << binary;
        return false;
    }

    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready = {out[0], POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        char chunk[256];
        const ssize_t got = read(out[0], chunk, sizeof chunk);
        if (got <= 0) break;
        line.append(chunk, static_cast<std::size_t>(got));
    }
    close(out[0]);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        ADD_FAILURE() << "the server did not start; it said: " << line << "\n" << log();
        kill();
        return false;
    }
    port_ = std::stoi(line.substr(prefix.size()));
    return true;
}

int ServerProcess::stop() {
    if (!running()) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ServerProcess::kill() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string ServerProcess::log() const {
    std::ifstream in(logFile_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace keloserver::testing
