// server_load: a bounded load on the real server, on loopback: sign-ins per second (handshake and
// device sign-in), level-report writes per second with 1,000 connections open, and the latency of
// those writes at a steady 10,000 per second, for SQLite and PostgreSQL, as a table.
//
//   server_load [--server-cpu N] [--postgres URL] [--sign-ins N] [--writes N] [--connections N]
//               [--rate N] [--seconds S] [--sqlite-dir DIR]
//
// It stays inside the CPUs it was given (taskset, a cgroup): the server runs pinned to one of them
// (the first unless told), the load on the others. Every phase stops at its count or its time,
// whichever comes first. The two databases are measured alike, so their figures make a fair
// pair: each run starts on an empty database (a new SQLite file in a temporary folder, or in
// --sqlite-dir, where a RAM disk shows the server without the disk; a new PostgreSQL database
// made in the cluster that --postgres or KELO_TEST_POSTGRES_URL reaches, dropped at the end),
// with the server's default number of database connections.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <nlohmann/json.hpp>

#include "FreshPostgres.h"
#include "LoadClient.h"
#include "PinnedServer.h"
#include "bench/support/BenchFlags.h"

namespace serverload {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int serverCpu = -1;  // the first CPU this run may use
    std::string postgres;
    int signIns = 20000;
    int writes = 200000;
    int connections = 1000;
    int rate = 10000;
    double seconds = 15;
    int signInConcurrency = 400;
    std::string sqliteDir;
};

// Event loops on threads of their own; clients are spread over them, from the main thread and
// from the loops' own call-backs.
class Loops {
public:
    explicit Loops(int count) : contexts_(count) {
        for (auto& io : contexts_) {
            guards_.emplace_back(io.get_executor());
            threads_.emplace_back([&io] { io.run(); });
        }
    }
    ~Loops() {
        for (auto& guard : guards_) guard.reset();
        for (auto& io : contexts_) io.stop();
        for (auto& thread : threads_) thread.join();
    }
    boost::asio::io_context& next() { return contexts_[next_++ % contexts_.size()]; }

private:
    std::vector<boost::asio::io_context> contexts_;
    std::vector<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
    std::atomic<std::size_t> next_{0};
};

// What a phase has in flight and what came back. A phase waits until nothing is in flight, so no
// call-back outlives the phase whose state it uses.
class Tally {
public:
    void begin() {
        std::lock_guard<std::mutex> lock(mutex_);
        ++inFlight_;
    }
    // A post that has yet to begin its work holds the phase open without counting as work.
    void hold() { begin(); }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
        changed_.notify_all();
    }
    void end(bool ok, double latencyMs = -1) {
        std::lock_guard<std::mutex> lock(mutex_);
        --inFlight_;
        (ok ? done_ : failed_)++;
        if (ok && latencyMs >= 0) latencies_.push_back(latencyMs);
        lastEnd_ = Clock::now();
        changed_.notify_all();
    }
    // Waits until nothing is in flight; a phase that does not drain within a minute means the
    // server stopped answering, and the run is worth nothing.
    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(60), [&] { return inFlight_ == 0; })) {
            std::fprintf(stderr, "server_load: %d operations never came back\n", inFlight_);
            std::abort();
        }
    }
    int done() const { return done_; }
    int failed() const { return failed_; }
    Clock::time_point lastEnd() const { return lastEnd_; }
    double percentile(double p) {
        if (latencies_.empty()) return 0;
        std::sort(latencies_.begin(), latencies_.end());
        return latencies_[std::min(latencies_.size() - 1, static_cast<std::size_t>(p * latencies_.size()))];
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int inFlight_ = 0;
    int done_ = 0;
    int failed_ = 0;
    Clock::time_point lastEnd_ = Clock::now();
    std::vector<double> latencies_;
};

Clock::time_point after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string randomTag() {
    std::random_device device;
    return std::to_string(device()) + std::to_string(device());
}

// How long this disk takes to make 8 KiB durable (write and fdatasync), p50 and p99 in ms: the
// floor under the latency of any acknowledged write.
std::pair<double, double> diskFlushMs(const std::filesystem::path& folder) {
    const std::string file = (folder / "flush.test").string();
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return {0, 0};
    std::vector<double> samples;
    const std::string block(8192, 'k');
    for (int i = 0; i < 200; ++i) {
        const auto start = Clock::now();
        if (pwrite(fd, block.data(), block.size(), 0) < 0 || fdatasync(fd) != 0) break;
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    close(fd);
    std::filesystem::remove(file);
    if (samples.empty()) return {0, 0};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 99 / 100]};
}

struct Result {
    std::string database;
    double flushP50 = 0, flushP99 = 0;
    double signInsPerSecond = 0;
    double signInCpu = 0;
    double writesPerSecond = 0;
    double writeCpu = 0;
    double saturatedP50 = 0, saturatedP99 = 0;
    double pacedRate = 0, pacedP50 = 0, pacedP99 = 0;
    int failures = 0;
    int serverExit = 0;  // the server's exit status after its SIGTERM
};

class Run {
public:
    // postgresCluster: "" for SQLite.
    Run(const Options& options, const std::string& postgresCluster, const std::string& label)
        : options_(options),
          folder_((options.sqliteDir.empty() ? std::filesystem::temp_directory_path()
                                              : std::filesystem::path(options.sqliteDir)) /
                  ("kelo-server-load-" + randomTag())) {
        std::filesystem::create_directories(folder_);
        account_ = {"LoadKey" + randomTag().substr(0, 5), "LoadSecret-" + randomTag()};
        if (!postgresCluster.empty()) postgres_ = std::make_unique<FreshPostgres>(postgresCluster);
        const std::string url = postgres_ ? postgres_->url() : "sqlite:" + (folder_ / "load.db").string();
        // No "database_connections": the server's default is what is measured.
        const nlohmann::json settings = {
            {"api_key", account_.apiKey},
            {"api_secret", account_.apiSecret},
            {"listen", "127.0.0.1:0"},
            {"database", url},
            {"limits", {{"requests_per_second", 1e9}, {"request_burst", 1e9}, {"max_connections", 100000}, {"new_players_per_hour", 1e9}}}};
        std::ofstream(folder_ / "settings.json") << settings.dump(2);
        server_ = std::make_unique<PinnedServer>(KELO_SERVER_BINARY, (folder_ / "settings.json").string(),
                                                 (folder_ / "server.log").string(), options.serverCpu);
        endpoint_ = {boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server_->port())};
        result_.database = label;
        tag_ = randomTag();
    }
    ~Run() {
        server_.reset();
        postgres_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Result measure() {
        std::tie(result_.flushP50, result_.flushP99) = diskFlushMs(folder_);
        signIns();
        openConnections();
        // The steady load first: after the saturated phase the database would still be digesting
        // its backlog, which says nothing about a server at the steady rate.
        pacedWrites();
        saturatedWrites();
        closeAll();
        // A server that does not exit cleanly (a crash, a sanitizer's report) spoils the figures.
        result_.serverExit = server_->stop();
        if (result_.serverExit != 0) {
            std::ifstream log(folder_ / "server.log");
            std::fprintf(stderr, "server_load: the server (%s) exited with status %d; its log:\n%s\n",
                         result_.database.c_str(), result_.serverExit,
                         std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()).c_str());
        }
        return result_;
    }

private:
    std::shared_ptr<LoadClient> newClient(const std::string& device) {
        return std::make_shared<LoadClient>(loops_.next(), endpoint_, account_, device);
    }

    // A phase's clock: when it began, the server's CPU time then, and when it must stop.
    struct Phase {
        Clock::time_point begin = Clock::now();
        Clock::time_point deadline;
        double cpuAtBegin;
        bool over(int started, int count) const { return started >= count || Clock::now() >= deadline; }
        double seconds(const Tally& tally) const {
            return std::chrono::duration<double>(tally.lastEnd() - begin).count();
        }
    };
    Phase startPhase() { return {Clock::now(), after(options_.seconds), server_->cpuSeconds()}; }
    double cpuShare(const Phase& phase, const Tally& tally) {
        return (server_->cpuSeconds() - phase.cpuAtBegin) / std::max(1e-9, phase.seconds(tally));
    }

    // Handshake and device sign-in of a new device, then a close; a number of them at a time.
    void signIns() {
        Tally tally;
        int started = 0;  // only touched under the loops' posts below, one loop at a time per client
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
        result_.failures += tally.failed();
    }

    void openConnections() {
        Tally tally;
        for (int i = 0; i < options_.connections; ++i) {
            auto client = newClient("writer-" + tag_ + "-" + std::to_string(i));
            open_.push_back(client);
            tally.begin();
            boost::asio::post(loops_.next(), [&tally, client] { client->signIn([&tally](bool ok) { tally.end(ok); }); });
        }
        tally.drain();
        result_.failures += tally.failed();
    }

    // Every connection sends its next report as soon as the last is answered.
    void saturatedWrites() {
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
        result_.saturatedP50 = tally.percentile(0.50);
        result_.saturatedP99 = tally.percentile(0.99);
        result_.failures += tally.failed();
    }

    // Reports at a steady total rate, each timed from when it was due (a late send counts).
    void pacedWrites() {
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

    void closeAll() {
        Tally tally;
        for (auto& client : open_) {
            tally.begin();
            boost::asio::post(client->executorContext(), [&tally, client] { client->close([&tally] { tally.end(true); }); });
        }
        tally.drain();
    }

    const Options& options_;
    std::filesystem::path folder_;
    Account account_;
    std::unique_ptr<FreshPostgres> postgres_;
    std::unique_ptr<PinnedServer> server_;
    boost::asio::ip::tcp::endpoint endpoint_;
    Loops loops_{4};
    std::vector<std::shared_ptr<LoadClient>> open_;
    std::string tag_;
    Result result_;
};

Options parse(int argc, char** argv) {
    using namespace benchsupport;
    Options options;
    options.postgres = testPostgresUrl();
    parseFlags(argc, argv,
               {{"--server-cpu", wholeNumber(options.serverCpu)},
                {"--postgres", text(options.postgres)},
                {"--sign-ins", wholeNumber(options.signIns)},
                {"--writes", wholeNumber(options.writes)},
                {"--connections", wholeNumber(options.connections)},
                {"--rate", wholeNumber(options.rate)},
                {"--seconds", number(options.seconds)},
                {"--sqlite-dir", text(options.sqliteDir)}});
    return options;
}

std::string cpuList(const cpu_set_t& set) {
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) list += (list.empty() ? "" : ",") + std::to_string(cpu);
    return list;
}

// Of the CPUs this run was given, the server takes one and the load (this process, its threads)
// the rest, so the two do not share a core; with only one CPU given they share it. Returns the
// server's CPU and the load's CPUs; exits when --server-cpu names a CPU outside those given.
std::pair<int, std::string> placeOnGivenCpus(int serverCpu) {
    cpu_set_t given;
    CPU_ZERO(&given);
    if (sched_getaffinity(0, sizeof given, &given) != 0) {
        std::perror("server_load: sched_getaffinity");
        std::exit(1);
    }
    if (serverCpu < 0) {
        serverCpu = 0;
        while (!CPU_ISSET(serverCpu, &given)) ++serverCpu;
    } else if (serverCpu >= CPU_SETSIZE || !CPU_ISSET(serverCpu, &given)) {
        std::fprintf(stderr, "server_load: --server-cpu %d is not among the CPUs this run was given (%s)\n",
                     serverCpu, cpuList(given).c_str());
        std::exit(2);
    }
    cpu_set_t load = given;
    CPU_CLR(serverCpu, &load);
    if (CPU_COUNT(&load) == 0) return {serverCpu, cpuList(given) + " (shared with the server)"};
    sched_setaffinity(0, sizeof load, &load);
    return {serverCpu, cpuList(load)};
}

}  // namespace
}  // namespace serverload

int main(int argc, char** argv) {
    using namespace serverload;
    Options options;
    try {
        options = parse(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_load: %s\n", error.what());
        return 2;
    }
    benchsupport::raiseOpenFileLimit();
    Options placed = options;
    std::string loadCpus;
    std::tie(placed.serverCpu, loadCpus) = placeOnGivenCpus(options.serverCpu);
    std::vector<Result> results;
    try {
        results.push_back(Run(placed, "", "SQLite").measure());
        if (!placed.postgres.empty()) results.push_back(Run(placed, placed.postgres, "PostgreSQL").measure());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "server_load: %s\n", error.what());
        return 1;
    }
    std::printf("server on CPU %d, load on CPUs %s; each database new, with the server's default connections; "
                "%d connections open for the writes; paced at %d writes/s\n\n",
                placed.serverCpu, loadCpus.c_str(), placed.connections, placed.rate);
    std::printf("| database   | sign-ins/s | server CPU | writes/s | server CPU | p50 ms | p99 ms | paced writes/s | paced p50 ms | paced p99 ms | disk flush p50/p99 ms | failures |\n");
    std::printf("|------------|-----------:|-----------:|---------:|-----------:|-------:|-------:|---------------:|-------------:|-------------:|----------------------:|---------:|\n");
    for (const Result& r : results)
        std::printf("| %-10s | %10.0f | %9.0f%% | %8.0f | %9.0f%% | %6.2f | %6.2f | %14.0f | %12.2f | %12.2f | %10.2f / %-10.2f | %8d |\n",
                    r.database.c_str(), r.signInsPerSecond, 100 * r.signInCpu, r.writesPerSecond, 100 * r.writeCpu,
                    r.saturatedP50, r.saturatedP99, r.pacedRate, r.pacedP50, r.pacedP99, r.flushP50, r.flushP99,
                    r.failures);
    std::printf("\ntargets: 2000 sign-ins/s, 10000 writes/s, p99 <= 10 ms (server on one core)\n");
    const bool serverFailed =
        std::any_of(results.begin(), results.end(), [](const Result& r) { return r.serverExit != 0; });
    return serverFailed ? 1 : 0;
}
