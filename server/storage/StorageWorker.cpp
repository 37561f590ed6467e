#include "server/storage/StorageWorker.h"

#include <chrono>
#include <algorithm>
#include <exception>

#include "server/storage/SqliteDatabase.h"

namespace keloserver {
namespace {
constexpr int kCheckpointIntervalMs = 100;
// Reads a reader takes at a time: a read queued first waits for no more than these (a batch of
// reads shares only its transaction, which costs a read little).
constexpr std::size_t kReaderBatch = 8;
// The page cache of each SQLite reader (the writer keeps 64 MiB).
constexpr int kReaderCacheKiB = 8 * 1024;
}  // namespace

std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

StorageWorker::StorageWorker(const std::string& databaseUrl, std::function<std::string()> newId, LogLine log,
                             std::size_t maxBatch, const DatabaseOpener& open, Role role)
    : db_(open(databaseUrl)), store_(*db_, std::move(newId)), log_(std::move(log)), maxBatch_(maxBatch), role_(role) {
    // A reader's pages are the writer's, kept by the system's file cache as well: a cache of its
    // own as large as the writer's would hold the same pages a third time.
    if (role_ == Role::Reader && db_->kind() == Database::Kind::Sqlite)
        db_->executeScript("PRAGMA query_only=1; PRAGMA cache_size=-" + std::to_string(kReaderCacheKiB));
    thread_ = std::thread([this] { loop(); });
}

void StorageWorker::begin() {
    if (role_ == Role::Reader) db_->beginRead();
    else db_->begin();
}

StorageWorker::~StorageWorker() { stop(); }

void StorageWorker::submit(StorageTask task, StorageDone done, bool first) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        (first ? firstQueue_ : queue_).push_back({std::move(task), std::move(done)});
    }
    wake_.notify_one();
}

void StorageWorker::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void StorageWorker::setHousekeeping(std::function<void(Store&)> chore, std::int64_t intervalMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    chore_ = std::move(chore);
    choreIntervalMs_ = intervalMs;
    nextChoreMs_ = nowMs() + intervalMs;
}

void StorageWorker::loop() {
    std::vector<Job> batch;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait_for(lock, std::chrono::seconds(1),
                           [this] { return stopping_ || !queue_.empty() || !firstQueue_.empty(); });
            if (queue_.empty() && firstQueue_.empty() && stopping_) return;
            for (std::deque<Job>* from : {&firstQueue_, &queue_})
                while (!from->empty() && batch.size() < maxBatch_) {
                    batch.push_back(std::move(from->front()));
                    from->pop_front();
                }
        }
        if (!batch.empty()) runBatch(batch);
        batch.clear();
        runHousekeepingIfDue();
    }
}

void StorageWorker::runBatch(std::vector<Job>& jobs) {
    if (role_ == Role::Reader) {
        runReads(jobs);
        return;
    }
    if (jobs.size() == 1) {
        runAlone(jobs.front());
        return;
    }
    std::vector<StorageOutcome> outcomes;
    outcomes.reserve(jobs.size());
    try {
        begin();
        for (Job& job : jobs) outcomes.push_back(job.task(store_));
        db_->commit();
    } catch (const std::exception& error) {
        db_->rollback();
        log_("storage: a batch of " + std::to_string(jobs.size()) + " failed (" + error.what() +
             "); trying each alone");
        for (Job& job : jobs) runAlone(job);
        return;
    }
    for (std::size_t i = 0; i < jobs.size(); ++i) jobs[i].done(std::move(outcomes[i]));
}

// A read waits for no commit: each is answered as soon as it is made, so one read is not held up
// by the batch behind it. The batch shares one transaction, begun after its reads were taken, so
// a read sent after a write's answer sees the write; a read that fails is answered alone and the
// rest go on in a fresh transaction.
void StorageWorker::runReads(std::vector<Job>& jobs) {
    bool open = false;
    for (Job& job : jobs) {
        std::optional<StorageOutcome> outcome;
        try {
            if (!open) begin();
            open = true;
            outcome = job.task(store_);
        } catch (const std::exception& error) {
            if (open) db_->rollback();
            open = false;
            log_(std::string("storage: a read could not be made: ") + error.what());
        }
        job.done(std::move(outcome));
    }
    if (!open) return;
    try {
        db_->commit();
    } catch (const std::exception& error) {
        db_->rollback();
        log_(std::string("storage: a read transaction could not end: ") + error.what());
    }
}

bool StorageWorker::runAlone(Job& job) {
    std::optional<StorageOutcome> outcome;
    try {
        begin();
        outcome = job.task(store_);
        db_->commit();
    } catch (const std::exception& error) {
        db_->rollback();
        log_(std::string("storage: a request could not be applied: ") + error.what());
        outcome.reset();
    }
    const bool applied = outcome.has_value();
    job.done(std::move(outcome));
    return applied;
}

void StorageWorker::runHousekeepingIfDue() {
    std::function<void(Store&)> chore;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!chore_ || nowMs() < nextChoreMs_) return;
        chore = chore_;
        // Set before the chore runs, so one that throws waits a full interval instead of being
        // tried on the next pass.
        nextChoreMs_ = nowMs() + choreIntervalMs_;
    }
    try {
        db_->begin();
        chore(store_);
        db_->commit();
    } catch (const std::exception& error) {
        db_->rollback();
        log_(std::string("storage: housekeeping failed: ") + error.what());
    }
}

StoragePool::StoragePool(const std::string& databaseUrl, std::size_t workers, std::function<std::string()> newId,
                         LogLine log, const DatabaseOpener& open, std::size_t sqliteReaders) {
    for (std::size_t i = 0; i < std::max<std::size_t>(1, workers); ++i)
        workers_.push_back(std::make_unique<StorageWorker>(databaseUrl, newId, log, 512, open));
    if (databaseUrl.rfind("sqlite:", 0) != 0) return;
    for (std::size_t i = 0; i < sqliteReaders; ++i)
        readers_.push_back(
            std::make_unique<StorageWorker>(databaseUrl, newId, log, kReaderBatch, open, StorageWorker::Role::Reader));
    checkpointer_ = std::make_unique<SqliteCheckpointer>(databaseUrl.substr(7), kCheckpointIntervalMs);
}

StoragePool::~StoragePool() { stop(); }

void StoragePool::submit(const std::string& key, StorageTask task, StorageDone done) {
    const std::size_t index = std::hash<std::string>{}(key) % workers_.size();
    if (readers_.empty()) {
        workers_[index]->submit(std::move(task), std::move(done));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++waitingWrites_[key];
    }
    workers_[index]->submit(std::move(task), [this, key, done = std::move(done)](std::optional<StorageOutcome> outcome) {
        // Counted down before the answer goes out: a read the client sends after it goes to a
        // reader, which begins after this commit.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = waitingWrites_.find(key);
            if (it != waitingWrites_.end() && --it->second == 0) waitingWrites_.erase(it);
        }
        done(std::move(outcome));
    });
}

void StoragePool::submitRead(const std::string& key, StorageTask task, StorageDone done, bool first) {
    StorageWorker* reader = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!readers_.empty() && !waitingWrites_.count(key)) reader = readers_[nextReader_++ % readers_.size()].get();
    }
    if (reader) reader->submit(std::move(task), std::move(done), first);
    else submit(key, std::move(task), std::move(done));
}

void StoragePool::stop() {
    for (auto& worker : workers_) worker->stop();
    for (auto& reader : readers_) reader->stop();
}

}  // namespace keloserver
