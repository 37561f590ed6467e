#pragma once
// Asks the database "SELECT 1" every second on a connection and a thread of its own, so that
// readiness says whether this process can reach its database now, without waiting behind the
// storage workers' queues. A probe that hangs (a network cut: the connection's keep-alives end
// it later) makes the last success grow old, which is what readiness looks at.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server/ops/Metrics.h"
#include "server/storage/Database.h"

namespace keloserver::ops {

class DatabaseProbe {
public:
    static constexpr std::chrono::milliseconds kInterval{1000};
    // A last success older than this is "unreachable".
    static constexpr std::chrono::milliseconds kStaleAfter{3000};

    // Starts probing at once; log gets one line when reachability changes.
    DatabaseProbe(std::string databaseUrl, Metrics& metrics, std::function<void(const std::string&)> log);
    ~DatabaseProbe();
    DatabaseProbe(const DatabaseProbe&) = delete;
    DatabaseProbe& operator=(const DatabaseProbe&) = delete;

    bool reachable() const;

private:
    void loop();
    bool probeOnce();

    const std::string url_;
    Metrics& metrics_;
    std::function<void(const std::string&)> log_;
    std::unique_ptr<Database> db_;
    std::atomic<std::int64_t> lastSuccessMs_{-1};  // steady clock, -1: never
    bool lastReported_ = true;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace keloserver::ops
