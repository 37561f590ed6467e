#pragma once
// A database that fails on purpose: it passes every operation to a real connection, and the
// operation its plan names throws DatabaseError instead, as a lost connection or a full disk
// would. Tests count a request's operations with it and then fail each one in turn, to see that
// nothing of a failed transaction stays and that the client hears of the failure.
//
// A rollback is never failed: the interface promises it never throws, and the real databases
// undo an open transaction when the connection ends anyway.
#include <atomic>
#include <memory>
#include <string>

#include "server/storage/Database.h"

namespace keloserver {

// Shared by the test and the connections it is handed to (storage workers run on their own
// threads).
class FailurePlan {
public:
    // The nth operation from now fails (1 is the next one); 0 fails none.
    void failNth(long nth);
    // Operations since the last failNth or count.
    long operations() const { return done_.load(); }
    void count() { failNth(0); }
    bool failed() const { return failed_.load(); }

    // Called by the database before each operation: false when this one is to fail.
    bool proceed();

private:
    std::atomic<long> done_{0};
    std::atomic<long> failAt_{0};
    std::atomic<bool> failed_{false};
};

class FailingDatabase final : public Database {
public:
    FailingDatabase(std::unique_ptr<Database> real, std::shared_ptr<FailurePlan> plan)
        : real_(std::move(real)), plan_(std::move(plan)) {}

    Kind kind() const override { return real_->kind(); }
    void executeScript(const std::string& sql) override;
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() override { real_->rollback(); }
    void notify(const std::string& channel, const std::string& payload) override;

private:
    void operation(const char* what);

    std::unique_ptr<Database> real_;
    std::shared_ptr<FailurePlan> plan_;
};

}  // namespace keloserver
