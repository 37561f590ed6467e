#include "LoadRun.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <random>

#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "ProcessStats.h"

namespace serverload {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;
// Idle sessions are opened this many at a time, the server's memory read between steps.
constexpr int kIdleStep = 500;
constexpr double kIdleSeconds = 90;  // the server closes a session idle for 120 s

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

std::string randomTag() {
    std::random_device device;
    return std::to_string(device()) + std::to_string(device());
}

// A phase's clock: when it began, the server's CPU time then, and when it must stop.
struct LoadRun::Phase {
    Clock::time_point begin = Clock::now();
    Clock::time_point deadline;
    double cpuAtBegin;
    double loadCpuAtBegin;
    bool over(int started, int count) const { return started >= count || Clock::now() >= deadline; }
    double seconds(const Tally& tally) const { return std::chrono::duration<double>(tally.lastEnd() - begin).count(); }
};

LoadRun::LoadRun(const Options& options, Target target, int loadThreads)
    : options_(options), target_(std::move(target)), loops_(loadThreads), tag_(randomTag()) {
    result_.label = target_.label;
}

Result LoadRun::measure() {
    if (options_.signIns > 0) signIns();
    if (options_.connections > 0) {
        result_.failures += openSessions(options_.connections, "writer", open_);
        // The steady load first: after the saturated phase the database would still be digesting
        // its backlog, which says nothing about a server at the steady rate.
        pacedWrites();
        if (options_.writes > 0) saturatedWrites();
        closeAll(open_);
    }
    idleSessions();
    return result_;
}

std::shared_ptr<LoadClient> LoadRun::newClient(const std::string& device) {
    return std::make_shared<LoadClient>(loops_.next(), target_.endpoint, target_.account, device);
}

LoadRun::Phase LoadRun::startPhase() const {
    return {Clock::now(), after(options_.seconds), target_.pid < 0 ? 0 : cpuSecondsOf(target_.pid), cpuSecondsOf(getpid())};
}

double LoadRun::loadCpuShare(const Phase& phase, const Tally& tally) const {
    return (cpuSecondsOf(getpid()) - phase.loadCpuAtBegin) / std::max(1e-9, phase.seconds(tally));
}

double LoadRun::cpuShare(const Phase& phase, const Tally& tally) const {
    if (target_.pid < 0) return -1;
    return (cpuSecondsOf(target_.pid) - phase.cpuAtBegin) / std::max(1e-9, phase.seconds(tally));
}

// Handshake and device sign-in of a new device, then a close; a number of them at a time.
void LoadRun::signIns() {
    Tally tally;
    int started = 0;  // only touched under startLock
    std::mutex startLock;
    const Phase phase = startPhase();
    std::function<void()> next = [&] {
        int n;
        {
            std::lock_guard<std::mutex> lock(startLock);
            if (phase.over(started, options_.signIns)) return;
            n = started++;
            tally.begin();
        }
        auto client = newClient("signin-" + tag_ + "-" + std::to_string(n));
        client->signIn([&, client](bool ok) {
            // The close is not part of a sign-in, but the phase lasts until it is done.
            tally.hold();
            tally.end(ok);
            client->close([&] {
                next();
                tally.release();
            });
        });
    };
    for (int i = 0; i < options_.signInConcurrency; ++i) {
        tally.hold();
        boost::asio::post(loops_.next(), [&] {
            next();
            tally.release();
        });
    }
    tally.drain();
    result_.signInsPerSecond = tally.done() / phase.seconds(tally);
    result_.signInCpu = cpuShare(phase, tally);
    result_.signInLoadCpu = loadCpuShare(phase, tally);
    result_.failures += tally.failed();
}

int LoadRun::openSessions(int count, const std::string& prefix, std::vector<std::shared_ptr<LoadClient>>& into) {
    Tally tally;
    for (int i = 0; i < count; ++i) {
        auto client = newClient(prefix + "-" + tag_ + "-" + std::to_string(i));
        into.push_back(client);
        tally.begin();
        boost::asio::post(client->executorContext(), [&tally, client] { client->signIn([&tally](bool ok) { tally.end(ok); }); });
    }
    tally.drain();
    return tally.failed();
}

// Every connection sends its next report as soon as the last is answered.
void LoadRun::saturatedWrites() {
    Tally tally;
    std::atomic<int> started{0};
    const Phase phase = startPhase();
    std::vector<std::function<void()>> loops(open_.size());
    for (std::size_t i = 0; i < open_.size(); ++i) {
        loops[i] = [&, i] {
            if (phase.over(started++, options_.writes)) return;
            tally.begin();
            const auto sent = Clock::now();
            open_[i]->report([&, i, sent](bool ok) {
                const double latency = msSince(sent);
                // The next report begins before this one ends, so the phase cannot end
                // between the two while this call-back still uses its state.
                loops[i]();
                tally.end(ok, latency);
            });
        };
    }
    for (std::size_t i = 0; i < open_.size(); ++i) {
        tally.hold();
        boost::asio::post(open_[i]->executorContext(), [&, i] {
            loops[i]();
            tally.release();
        });
    }
    tally.drain();
    result_.writesPerSecond = tally.done() / phase.seconds(tally);
    result_.writeCpu = cpuShare(phase, tally);
    result_.writeLoadCpu = loadCpuShare(phase, tally);
    result_.saturatedP50 = tally.percentile(0.50);
    result_.saturatedP99 = tally.percentile(0.99);
    result_.failures += tally.failed();
}

// Reports at a steady total rate, each timed from when it was due (a late send counts).
void LoadRun::pacedWrites() {
    Tally tally;
    const int perConnection = std::max(1, static_cast<int>(options_.rate * std::min(options_.seconds, 5.0)) /
                                              static_cast<int>(open_.size()));
    const auto interval = std::chrono::duration<double>(open_.size() / static_cast<double>(options_.rate));
    const auto begin = Clock::now();
    std::mt19937 random(7);
    struct Pacer {
        std::shared_ptr<LoadClient> client;
        std::unique_ptr<boost::asio::steady_timer> timer;
        Clock::time_point due;
        int left;
    };
    std::vector<std::unique_ptr<Pacer>> pacers;
    std::function<void(Pacer*)> sendNext = [&](Pacer* pacer) {
        if (pacer->left-- <= 0) return;
        tally.begin();
        pacer->timer->expires_at(pacer->due);
        pacer->timer->async_wait([&, pacer](boost::system::error_code) {
            const auto due = pacer->due;
            pacer->due += std::chrono::duration_cast<Clock::duration>(interval);
            pacer->client->report([&, pacer, due](bool ok) {
                const double latency = msSince(due);
                sendNext(pacer);
                tally.end(ok, latency);
            });
        });
    };
    for (auto& client : open_) {
        auto pacer = std::make_unique<Pacer>();
        pacer->client = client;
        pacer->timer = std::make_unique<boost::asio::steady_timer>(client->executorContext());
        pacer->due = begin + std::chrono::duration_cast<Clock::duration>(
                                 interval * std::uniform_real_distribution<double>(0, 1)(random));
        pacer->left = perConnection;
        Pacer* raw = pacer.get();
        pacers.push_back(std::move(pacer));
        tally.hold();
        boost::asio::post(raw->client->executorContext(), [&, raw] {
            sendNext(raw);
            tally.release();
        });
    }
    tally.drain();
    result_.pacedRate = tally.done() / (msSince(begin) / 1000);
    result_.pacedP50 = tally.percentile(0.50);
    result_.pacedP99 = tally.percentile(0.99);
    result_.failures += tally.failed();
}

// Signed-in sessions that then say nothing, opened a step at a time until the server's memory
// passes the bound, the count is reached, the server refuses one, or time runs out. What is
// reported is the count at the last reading within the bound.
void LoadRun::idleSessions() {
    if (options_.idleSessions <= 0 || target_.pid < 0) return;
    const double bound = options_.idleRssMiB * kMiB;
    std::vector<std::shared_ptr<LoadClient>> idle;
    result_.startResidentMiB = residentBytesOf(target_.pid) / kMiB;
    result_.idleResidentMiB = result_.startResidentMiB;
    const auto deadline = after(kIdleSeconds);
    int held = 0;
    while (held < options_.idleSessions && Clock::now() < deadline) {
        const int step = std::min(kIdleStep, options_.idleSessions - held);
        const int failed = openSessions(step, "idle-" + std::to_string(held), idle);
        const double resident = residentBytesOf(target_.pid);
        if (resident > bound) break;
        result_.failures += failed;
        held += step - failed;
        result_.idleResidentMiB = resident / kMiB;
        if (failed > 0) break;
    }
    result_.idleSessions = held;
    closeAll(idle);
}

void LoadRun::closeAll(std::vector<std::shared_ptr<LoadClient>>& clients) {
    Tally tally;
    for (auto& client : clients) {
        tally.begin();
        boost::asio::post(client->executorContext(), [&tally, client] { client->close([&tally] { tally.end(true); }); });
    }
    tally.drain();
    clients.clear();
}

}  // namespace serverload
