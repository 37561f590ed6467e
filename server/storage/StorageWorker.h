#pragma once
// The threads that talk to the database. Each worker owns one connection and runs the tasks
// handed to it in order, many at a time in one transaction (a group commit): one disk flush
// acknowledges every write of the batch. A task's answer is handed on only after its
// transaction has committed; when the batch fails, each of its tasks is tried again alone, so
// one bad task cannot take the others down with it.
//
// Tasks of one player must go to one worker (StoragePool routes by a key), so they apply in the
// order they were sent. On SQLite, tasks that only read may go to readers beside the one writer
// instead (StoragePool::submitRead), so a slow read never holds a write up; a reader answers
// each read as soon as it is made.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/storage/Store.h"

namespace keloserver {

class SqliteCheckpointer;

struct StorageOutcome {
    nlohmann::json answer;                   // the answer's fields, or {"error": ...}
    std::optional<SignedInPlayer> signedIn;  // set by the sign-in tasks
    // The answer's "scriptData" as JSON text already written, when it is the same for many
    // answers (the map list of one content version): shared, not copied. Only reads give one
    // (an answer remembered for a re-sent write is its fields alone).
    std::shared_ptr<const std::string> scriptDataText;
};

// Runs inside a transaction; may run twice (a failed batch is retried task by task), so it
// must build its outcome afresh each time and touch nothing outside the store.
using StorageTask = std::function<StorageOutcome(Store& store)>;
// Called on the worker thread once the outcome is durable, or with nothing when the task could
// not be applied.
using StorageDone = std::function<void(std::optional<StorageOutcome> outcome)>;

using LogLine = std::function<void(const std::string& line)>;
// How a worker opens its connection: openDatabase, or for tests one that wraps it
// (FailingDatabase.h).
using DatabaseOpener = std::function<std::unique_ptr<Database>(const std::string& url)>;

class StorageWorker {
public:
    // Opens its own connection to the database; throws DatabaseError when it cannot.
    // A reader's transactions only read (Database::beginRead); a task that writes fails there.
    enum class Role { Writer, Reader };

    StorageWorker(const std::string& databaseUrl, std::function<std::string()> newId, LogLine log,
                  std::size_t maxBatch, const DatabaseOpener& open = openDatabase, Role role = Role::Writer);
    ~StorageWorker();

    // first: ahead of every task queued without it.
    void submit(StorageTask task, StorageDone done, bool first = false);
    // Runs what is queued, then ends the thread.
    void stop();

    // Also runs on this worker's thread, between batches, at most every intervalMs.
    void setHousekeeping(std::function<void(Store&)> chore, std::int64_t intervalMs);

private:
    struct Job {
        StorageTask task;
        StorageDone done;
    };

    void loop();
    void runBatch(std::vector<Job>& jobs);
    void runReads(std::vector<Job>& jobs);
    bool runAlone(Job& job);
    void runHousekeepingIfDue();
    void begin();

    std::unique_ptr<Database> db_;
    Store store_;
    LogLine log_;
    const std::size_t maxBatch_;
    const Role role_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::deque<Job> firstQueue_;
    bool stopping_ = false;

    std::function<void(Store&)> chore_;
    std::int64_t choreIntervalMs_ = 0;
    std::int64_t nextChoreMs_ = 0;

    std::thread thread_;
};

// Workers sharing the load; tasks with the same key always go to the same worker. On SQLite,
// sqliteReaders read connections take the reads of keys that have no write waiting; a read
// of a key with one waiting goes after it, to the writer, so a client reads its own writes.
class StoragePool {
public:
    StoragePool(const std::string& databaseUrl, std::size_t workers, std::function<std::string()> newId, LogLine log,
                const DatabaseOpener& open = openDatabase, std::size_t sqliteReaders = 0);
    ~StoragePool();

    void submit(const std::string& key, StorageTask task, StorageDone done);
    // For a task that only reads. first: on a reader, ahead of the reads queued without it (the
    // read of a client that has taken all its answers, so clients that do not read cannot hold
    // up one that does); a read that follows a write keeps its place behind the write.
    void submitRead(const std::string& key, StorageTask task, StorageDone done, bool first = false);
    void stop();
    StorageWorker& first() { return *workers_.front(); }

private:
    std::vector<std::unique_ptr<StorageWorker>> workers_;
    std::vector<std::unique_ptr<StorageWorker>> readers_;
    std::unique_ptr<SqliteCheckpointer> checkpointer_;

    std::mutex mutex_;
    std::unordered_map<std::string, int> waitingWrites_;  // by key, while there are readers
    std::size_t nextReader_ = 0;
};

std::int64_t nowMs();

}  // namespace keloserver
