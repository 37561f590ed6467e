#pragma once
// A database connection that reports each transaction to the metrics: how long it took from its
// begin to its commit or rollback, and whether it committed. Everything is passed on to the real
// connection unchanged; it is put around the storage workers' connections by their opener.
#include <chrono>
#include <memory>

#include "server/ops/Metrics.h"
#include "server/storage/Database.h"

namespace keloserver::ops {

class MeasuredDatabase final : public Database {
public:
    MeasuredDatabase(std::unique_ptr<Database> real, Metrics& metrics) : real_(std::move(real)), metrics_(metrics) {}

    Kind kind() const override { return real_->kind(); }
    void executeScript(const std::string& sql) override { real_->executeScript(sql); }
    SqlResult run(const std::string& sql, const std::vector<SqlValue>& params) override;
    void begin() override;
    void beginRead() override;
    void commit() override;
    void rollback() override;
    void notify(const std::string& channel, const std::string& payload) override;

private:
    void started(void (Database::*begin)());
    void ended(bool committed);

    std::unique_ptr<Database> real_;
    Metrics& metrics_;
    bool open_ = false;
    std::chrono::steady_clock::time_point began_;
};

}  // namespace keloserver::ops
