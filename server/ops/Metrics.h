#pragma once
// What an operator reads of one server process, in the Prometheus text format (/metrics):
// open connections, requests by kind and outcome with their latency, the database's
// transactions with theirs, whether the database answers, and any gauge another part of the
// server adds (addGauge: the depth of a queue, say). Latency quantiles are of the last minute
// or so (two half-minute windows), counters and sums of the whole life of the process.
//
// Every member may be called from any thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/ops/LatencyHistogram.h"

namespace keloserver::ops {

// Latency over a sliding window: the current half-minute and the one before it.
class RecentLatency {
public:
    explicit RecentLatency(std::chrono::steady_clock::duration half = std::chrono::seconds(30)) : half_(half) {}
    void record(double seconds);
    // p50 and p99 of the window, in seconds.
    std::pair<double, double> medianAndP99();
    std::uint64_t count() const { return lifetime_.count(); }
    double sumSeconds() const { return lifetime_.sumSeconds(); }

private:
    void rotateIfDue(std::chrono::steady_clock::time_point now);

    const std::chrono::steady_clock::duration half_;
    std::mutex mutex_;
    LatencyHistogram current_;
    LatencyHistogram previous_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    LatencyHistogram lifetime_;
};

enum class Outcome { Ok, Refused, Unavailable };

class Metrics {
public:
    using Gauge = std::function<double()>;

    // A request answered: kind is the request's event key or class ("updatePlayerGem",
    // "DeviceAuthenticationRequest"), or "unreadable" for a frame no rule matched.
    void requestAnswered(const std::string& kind, Outcome outcome, double seconds);
    // One database transaction (a storage batch, a probe), from its begin to its end.
    void databaseTransaction(bool committed, double seconds);
    void databaseReachable(bool reachable, double probeSeconds);

    // A gauge read at every scrape; name is its metric name, help its one-line description.
    void addGauge(const std::string& name, const std::string& help, Gauge read);

    // The whole exposition, in the Prometheus text format 0.0.4.
    std::string exposition();

private:
    struct NamedGauge {
        std::string name;
        std::string help;
        Gauge read;
    };

    std::mutex mutex_;
    std::map<std::pair<std::string, Outcome>, std::uint64_t> requests_;
    std::uint64_t transactions_ = 0;
    std::uint64_t transactionFailures_ = 0;
    bool reachable_ = false;
    double probeSeconds_ = 0;
    std::vector<NamedGauge> gauges_;
    RecentLatency requestLatency_;
    RecentLatency databaseLatency_;
};

}  // namespace keloserver::ops
