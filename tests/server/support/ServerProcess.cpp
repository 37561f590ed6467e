/*
 * Runs the server binary as a child process and keeps its pid, port and log path. start hands the
 * settings over in a file; stop and kill wait for the child and then set pid_ to -1, the value
 * running() goes by. A child must be stopped or killed before the next start, which overwrites
 * pid_.
 */
#include "support/ServerProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "server/launch/ServerLaunch.h"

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
    // Process, start count and object address together keep apart the files of servers that share
    // a folder, and of restarts.
    const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++starts_) + "-" +
                            std::to_string(reinterpret_cast<std::uintptr_t>(this) % 100000);
    const std::string settingsFile = folder_ + "/server-" + tag + ".json";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // launch.
    std::ofstream(settingsFile) << settings_.dump(2);
    logFile_ = folder_ + "/server-" + tag + ".log";
    try {
        const launch::Launched launched = launch::startServer(KELO_SERVER_BINARY, settingsFile, logFile_);
        pid_ = launched.pid;
        port_ = launched.port;
        return true;
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what() << "\n" << log();
        return false;
    }
}

int ServerProcess::stop() {
    if (!running()) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A death by signal is told as 128 plus its number: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void ServerProcess::signal(int number) {
    if (running()) ::kill(pid_, number);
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
