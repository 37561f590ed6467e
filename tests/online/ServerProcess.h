#pragma once
// The real backend server (kelotile-server) as a child process of a test: on loopback, on a
// port of its own (a free one the first time, the same one after a restart, so that a client
// finds it again), with its SQLite database in a scratch folder. Its output is collected line by
// line; start() waits for its "listening on HOST:PORT" line.
#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace onlinetest {

class ServerProcess {
public:
    // `dataDir` holds the database; it outlives restarts.
    explicit ServerProcess(std::string dataDir);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits up to ten seconds for it to listen; false (and why, in
    // failure()) otherwise.
    bool start();
    // Asks it to stop (SIGTERM) and waits for it.
    void stop();
    // Ends it at once (SIGKILL), as a crash would.
    void kill();
    bool running() const { return pid_ > 0; }

    int port() const { return port_; }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }
    const std::string& failure() const { return failure_; }
    // Everything it has written so far, standard output and error together.
    std::vector<std::string> lines() const;

private:
    void readOutput(int fd);
    void reap(int signal);

    std::string dataDir_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string failure_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::thread reader_;
};

}  // namespace onlinetest
