#pragma once
// The real kelotile-server program, started for a test on loopback port 0: the test reads the
// port from its "listening on HOST:PORT" line, and may stop it, kill it with SIGKILL and start it
// again on the same database.
#include <string>

#include <nlohmann/json.hpp>
#include <sys/types.h>

namespace keloserver::testing {

inline constexpr const char* kTestApiKey = "TestKey00001";
inline constexpr const char* kTestApiSecret = "TestSecret0000000000000000000001";

// Settings every test server starts from: the test account, loopback port 0, the database.
nlohmann::json baseSettings(const std::string& databaseUrl, const std::string& folder);

class ServerProcess {
public:
    ServerProcess(nlohmann::json settings, std::string folder);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the program and waits for its listening line; fails the test (and returns false)
    // when it does not come.
    bool start();
    // SIGTERM, then waits for the exit; returns the exit status.
    int stop();
    // SIGKILL, then waits.
    void kill();
    // Sends the signal (SIGHUP: read the TLS pair again) and returns at once.
    void signal(int number);

    int port() const { return port_; }
    bool running() const { return pid_ > 0; }
    // What it wrote to standard error so far.
    std::string log() const;
    nlohmann::json& settings() { return settings_; }

private:
    nlohmann::json settings_;
    std::string folder_;
    std::string logFile_;
    pid_t pid_ = -1;
    int port_ = 0;
    int starts_ = 0;
};

}  // namespace keloserver::testing
