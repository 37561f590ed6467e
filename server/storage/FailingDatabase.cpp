/*
 * Each forwarded call first goes through operation(), which counts it against the shared plan and
 * throws before the real connection sees a call that is to fail.
 */
#include "server/storage/FailingDatabase.h"

namespace keloserver {

void FailurePlan::failNth(long nth) {
    failed_ = false;
    done_ = 0;
    failAt_ = nth;
}

bool FailurePlan::proceed() {
    // Counting starts at 1, so 0 matches nothing; after failNth(2) the first call passes, the
    // second fails and the third passes again.
    const long now = ++done_;
    if (now != failAt_.load()) return true;
    failed_ = true;
    return false;
}

void FailingDatabase::operation(const char* what) {
    if (!plan_->proceed()) throw DatabaseError(std::string("a planned failure of ") + what);
}

void FailingDatabase::executeScript(const std::string& sql) {
    operation("a script");
    real_->executeScript(sql);
}

SqlResult FailingDatabase::run(const std::string& sql, const std::vector<SqlValue>& params) {
    operation("a statement");
    return real_->run(sql, params);
}

void FailingDatabase::begin() {
    operation("a begin");
    real_->begin();
}

void FailingDatabase::beginRead() {
    operation("a begin");
    real_->beginRead();
}

void FailingDatabase::commit() {
    // Failing here leaves the real transaction open, for rollback() to undo.
    operation("a commit");
    real_->commit();
}

void FailingDatabase::notify(const std::string& channel, const std::string& payload) {
    operation("a notification");
    real_->notify(channel, payload);
}

}  // namespace keloserver
