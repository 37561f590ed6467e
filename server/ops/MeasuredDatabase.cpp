#include "server/ops/MeasuredDatabase.h"

namespace keloserver::ops {

void MeasuredDatabase::ended(bool committed) {
    if (!open_) return;
    open_ = false;
    metrics_.databaseTransaction(committed,
                                 std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count());
}

// A begin that fails (the database unreachable) counts as a failed transaction of its own.
void MeasuredDatabase::started(void (Database::*begin)()) {
    began_ = std::chrono::steady_clock::now();
    open_ = true;
    try {
        ((*real_).*begin)();
    } catch (const DatabaseError&) {
        ended(false);
        throw;
    }
}

void MeasuredDatabase::begin() { started(&Database::begin); }

// A read of its own kind where the database has one (SQLite's readers beside the writer).
void MeasuredDatabase::beginRead() { started(&Database::beginRead); }

SqlResult MeasuredDatabase::run(const std::string& sql, const std::vector<SqlValue>& params) {
    return real_->run(sql, params);
}

void MeasuredDatabase::commit() {
    try {
        real_->commit();
    } catch (const DatabaseError&) {
        ended(false);
        throw;
    }
    ended(true);
}

void MeasuredDatabase::rollback() {
    real_->rollback();
    ended(false);
}

void MeasuredDatabase::notify(const std::string& channel, const std::string& payload) {
    real_->notify(channel, payload);
}

}  // namespace keloserver::ops
