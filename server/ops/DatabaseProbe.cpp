/*
 * Keeps a recent answer to whether the database can be reached, by running a tiny transaction on a
 * background thread. The constructor makes the first probe itself and only then starts the thread,
 * which from there on is the one user of db_ and lastReported_, so neither needs a lock. reachable
 * reads just the atomic time of the last success, and the mutex guards stopping_ alone.
 */
#include "server/ops/DatabaseProbe.h"

namespace keloserver::ops {
namespace {

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

DatabaseProbe::DatabaseProbe(std::string databaseUrl, Metrics& metrics, std::function<void(const std::string&)> log)
    : url_(std::move(databaseUrl)), metrics_(metrics), log_(std::move(log)) {
    // The first answer before the server says it listens, so that it is ready from its start.
    lastReported_ = probeOnce();
    thread_ = std::thread([this] { loop(); });
}

DatabaseProbe::~DatabaseProbe() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

bool DatabaseProbe::reachable() const {
    const std::int64_t last = lastSuccessMs_.load();
    // With a limit of 3000 ms, a success at 10000 still counts at 13000 but not at 13001.
    return last >= 0 && steadyMs() - last <= kStaleAfter.count();
}

bool DatabaseProbe::probeOnce() {
    const auto started = std::chrono::steady_clock::now();
    bool ok = false;
    try {
        if (!db_) db_ = openDatabase(url_);
        db_->begin();
        db_->run("SELECT 1");
        db_->commit();
        ok = true;
    } catch (const DatabaseError& error) {
        if (db_) db_->rollback();
        // A connection that failed once is opened afresh: a new primary may be elsewhere.
        db_.reset();
        // lastReported_ still holds the previous result here, so the error text is logged for the
        // first failure of an outage and not every second.
        if (lastReported_) log_(std::string("database probe: ") + error.what());
    }
    metrics_.databaseReachable(ok, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (ok) lastSuccessMs_ = steadyMs();
    return ok;
}

void DatabaseProbe::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!wake_.wait_for(lock, kInterval, [this] { return stopping_; })) {
        // A probe can block for long, and holding the mutex meanwhile would keep the destructor
        // from setting stopping_.
        lock.unlock();
        const bool ok = probeOnce();
        if (ok != lastReported_) {
            log_(ok ? "database probe: the database answers again" : "database probe: the database does not answer");
            lastReported_ = ok;
        }
        lock.lock();
    }
}

}  // namespace keloserver::ops
